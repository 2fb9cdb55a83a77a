// The handlers of the cut page.
#include "Unit1.h"

void TForm1::TabSheet1Enter(toolkit::Control&) {}

void TForm1::SpeedButton1Click(toolkit::Control&) {}

void TForm1::SpeedButton2Click(toolkit::Control&) {}

void TForm1::SpeedButton3Click(toolkit::Control&) {}

void TForm1::SpeedButton4Click(toolkit::Control&) {}

void TForm1::TrackBar1Change(toolkit::Control&) {}

void TForm1::CheckBox1Click(toolkit::Control&) {}

void TForm1::SpinEdit1Change(toolkit::Control&) {}
