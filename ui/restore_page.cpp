// The handlers of the restore page.
#include "Unit1.h"

void TForm1::TabSheet2Enter(toolkit::Control&) {}

void TForm1::SpeedButton6Click(toolkit::Control&) {}

void TForm1::SpeedButton7Click(toolkit::Control&) {}

void TForm1::SpeedButton8Click(toolkit::Control&) {}

void TForm1::SpeedButton9Click(toolkit::Control&) {}
