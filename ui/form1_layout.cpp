// Form1's layout as data: one table for the window and one per page, read
// by one loop. Positions are in the parent's client coordinates. A button's
// "&" marks its access key (Alt and the letter), underlined as the system
// shows access keys; "&&" would be an "&".
#include <iterator>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "Unit1.h"
#include "resource_ids.h"

namespace {

using Member =
    std::variant<toolkit::StatusBar * TForm1::*, toolkit::TabControl * TForm1::*, toolkit::TabPage * TForm1::*,
                 toolkit::ProgressBar * TForm1::*, toolkit::Label * TForm1::*, toolkit::StaticText * TForm1::*,
                 toolkit::FlatButton * TForm1::*, toolkit::Panel * TForm1::*, toolkit::WebLabel * TForm1::*,
                 toolkit::SpinEdit * TForm1::*, toolkit::TrackBar * TForm1::*, toolkit::CheckBox * TForm1::*,
                 toolkit::ComboBox * TForm1::*, toolkit::DropDownList * TForm1::*>;

// Each flag is its own bit, so a row joins them with "|": the button's tooltip plus disabled is 1
// | 2 = 3, and 0 asks for nothing.
enum Flags : unsigned {
    // Separate from the hint's text: StaticText7 has this flag with an empty hint, because the
    // survey of a piece set supplies the text later.
    kShowHint = 1,       // the control shows its tooltip
    kDisabled = 2,       // disabled at start
    // Acts on StaticText rows only; ApplyRow ignores it on every other kind.
    kBufferColours = 4,  // grey field with lime text
};

// A control's kind is the type of the member that holds it.
struct LayoutRow {
    // Rows placed inside this control repeat this name as their parent, so the two spellings must
    // agree exactly.
    const char* name;
    // Picks the class to create as well as the TForm1 field to fill. A control of a new class
    // needs its pointer type added to Member first, or its row does not compile.
    Member member;
    // Otherwise the name of a control from an earlier row, since the rows are built strictly in
    // order.
    const char* parent;  // "" for the window itself
    // Not read for a TabPage, whose Create takes just the tab control and the caption; the page
    // rows therefore hold zeros.
    int left, top, width, height;
    const char* caption;
    const char* hint;
    unsigned flags;
    // Read for FlatButton rows only; the others hold 0.
    UINT picture;  // a button's picture strip
};

// clang-format off: one row per control, as the layout reads
const LayoutRow kWindowLayout[] = {
    {"PageControl1", &TForm1::PageControl1, "", 0, 12, 529, 306, "", "", 0, 0},
    {"TabSheet1", &TForm1::TabSheet1, "PageControl1", 0, 0, 0, 0, "Cortar archivo", "", 0, 0},
    {"TabSheet2", &TForm1::TabSheet2, "PageControl1", 0, 0, 0, 0, "Restaurar archivo", "", 0, 0},
    {"GradProgress1", &TForm1::GradProgress1, "", 0, 320, 529, 16, "", "", 0, 0},
    {"StatusBar1", &TForm1::StatusBar1, "", 0, 335, 530, 19, "", "", kDisabled, 0},
};

// Panel1's row must stay ahead of its five buttons, whose positions count from the panel's corner:
// SpeedButton2 at top 40, in a panel at top 20, sits at 60 on the page. Each button overlaps the
// next by one pixel (0 + 41 against 40), and the last ends at 168 + 49 = 217, the panel's height.
const LayoutRow kCutPageLayout[] = {
    {"Label1", &TForm1::Label1, "TabSheet1", 128, 24, 159, 13, "Directorio de salida seleccionado:", "", 0, 0},
    {"StaticText1", &TForm1::StaticText1, "TabSheet1", 128, 40, 361, 17, "", "", 0, 0},
    {"Label2", &TForm1::Label2, "TabSheet1", 128, 80, 78, 13, "Archivo a cortar:", "", 0, 0},
    {"StaticText2", &TForm1::StaticText2, "TabSheet1", 128, 96, 361, 17, "", "", kShowHint, 0},
    {"Label3", &TForm1::Label3, "TabSheet1", 128, 128, 33, 13, "Cortes:", "", 0, 0},
    {"SpinEdit1", &TForm1::SpinEdit1, "TabSheet1", 128, 144, 73, 22, "", "", kDisabled, 0},
    {"Label4", &TForm1::Label4, "TabSheet1", 224, 128, 146, 13, "Tamaño archivo seleccionado:", "", 0, 0},
    {"StaticText3", &TForm1::StaticText3, "TabSheet1", 224, 144, 153, 17, "", "", kShowHint, 0},
    {"Label12", &TForm1::Label12, "TabSheet1", 392, 128, 74, 13, "Tamaño cortes:", "", 0, 0},
    {"StaticText11", &TForm1::StaticText11, "TabSheet1", 392, 144, 97, 17, "", "", kShowHint, 0},
    {"Label5", &TForm1::Label5, "TabSheet1", 128, 176, 73, 13, "Transfer Buffer:", "", 0, 0},
    {"TrackBar1", &TForm1::TrackBar1, "TabSheet1", 120, 191, 249, 22, "", "", 0, 0},
    {"Label6", &TForm1::Label6, "TabSheet1", 392, 176, 101, 13, "Buffer: KBytes/Bytes:", "", 0, 0},
    {"StaticText4", &TForm1::StaticText4, "TabSheet1", 392, 196, 121, 17, "4 KBytes",
     "Tamaño actual del buffer en KBytes", kShowHint | kBufferColours, 0},
    {"StaticText5", &TForm1::StaticText5, "TabSheet1", 392, 212, 121, 17, "5000 Bytes",
     "Tamaño actual del buffer en Bytes", kShowHint | kBufferColours, 0},
    {"CheckBox1", &TForm1::CheckBox1, "TabSheet1", 128, 222, 113, 17, "Buffer x10 ( rápido )",
     "Incrementa la velocidad del proceso, pero necesita más memoria", kShowHint, 0},
    {"Panel1", &TForm1::Panel1, "TabSheet1", 8, 20, 97, 217, "", "", 0, 0},
    {"VrWebLabel1", &TForm1::VrWebLabel1, "TabSheet1", 168, 248, 169, 25, "Vexmo Software", "", 0, 0},
    {"SpeedButton1", &TForm1::SpeedButton1, "Panel1", 0, 0, 97, 41, "&Directorio...",
     "Selección del directorio donde se guardarán los trozos de archivo", kShowHint, IDB_FOLDER},
    {"SpeedButton2", &TForm1::SpeedButton2, "Panel1", 0, 40, 97, 41, "&Archivo...",
     "Selección del archivo que deseas cortar", kShowHint, IDB_OPENFILE},
    {"SpeedButton3", &TForm1::SpeedButton3, "Panel1", 0, 80, 97, 41, "¡Di&vide!", "¡Corta el archivo!",
     kShowHint | kDisabled, IDB_CUT},
    {"SpeedButton4", &TForm1::SpeedButton4, "Panel1", 0, 120, 97, 49, "&Stop!", "Detener proceso",
     kShowHint | kDisabled, IDB_STOP},
    {"SpeedButton5", &TForm1::SpeedButton5, "Panel1", 0, 168, 97, 49, "&Cerrar", "Cerrar el programa", kShowHint,
     IDB_CLOSE},
    // In the page's free room, one row: the recovery data beside the pieces
    // (how many may be lost) below the buttons, left of the link, and a cut
    // by size below the buffer's fields. The list of recovery data comes
    // first in the Tab order, as the row reads.
    {"Label14", &TForm1::Label14, "TabSheet1", 8, 252, 76, 13, "Recuperación:", "", 0, 0},
    {"ComboBox2", &TForm1::ComboBox2, "TabSheet1", 86, 248, 76, 21, "",
     "Datos de recuperación (PAR2) junto a las piezas: el archivo se restaura aunque se pierdan o dañen tantas "
     "piezas",
     kShowHint, 0},
    {"Label13", &TForm1::Label13, "TabSheet1", 392, 233, 121, 13, "Tamaño de pieza:", "", 0, 0},
    {"ComboBox1", &TForm1::ComboBox1, "TabSheet1", 392, 248, 121, 21, "",
     "Corta en piezas de este tamaño (juego .001, .002...); vacío: en el número de cortes. Elige uno o "
     "escribe bytes, K, M o G",
     kShowHint, 0},
};

// The button column repeats the cut page's geometry inside Panel2, so a change to one page's
// column usually belongs in both. SpeedButton8 starts disabled until a piece has been surveyed
// with an output directory set, and SpeedButton9 until a restore runs.
const LayoutRow kRestorePageLayout[] = {
    {"Label7", &TForm1::Label7, "TabSheet2", 128, 24, 159, 13, "Directorio de salida seleccionado:", "", 0, 0},
    {"StaticText6", &TForm1::StaticText6, "TabSheet2", 128, 40, 361, 17, "", "", 0, 0},
    {"Label8", &TForm1::Label8, "TabSheet2", 128, 80, 92, 13, "Archivo a restaurar:", "", 0, 0},
    {"StaticText7", &TForm1::StaticText7, "TabSheet2", 128, 96, 361, 17, "", "", kShowHint, 0},
    {"Label10", &TForm1::Label10, "TabSheet2", 128, 128, 92, 13, "Archivo restaurado:", "", 0, 0},
    {"StaticText9", &TForm1::StaticText9, "TabSheet2", 128, 144, 233, 17, "", "", 0, 0},
    {"Label9", &TForm1::Label9, "TabSheet2", 392, 128, 95, 13, "Tamaño restaurado:", "", 0, 0},
    {"StaticText8", &TForm1::StaticText8, "TabSheet2", 392, 144, 97, 17, "", "", kShowHint, 0},
    {"Label11", &TForm1::Label11, "TabSheet2", 128, 176, 142, 13, "Partes a utilizar para restaurar:", "", 0, 0},
    {"StaticText10", &TForm1::StaticText10, "TabSheet2", 128, 192, 361, 17, "", "", kShowHint, 0},
    {"Panel2", &TForm1::Panel2, "TabSheet2", 8, 20, 97, 217, "", "", 0, 0},
    {"VrWebLabel2", &TForm1::VrWebLabel2, "TabSheet2", 168, 248, 169, 25, "Vexmo Software", "", 0, 0},
    {"SpeedButton6", &TForm1::SpeedButton6, "Panel2", 0, 0, 97, 41, "&Directorio...",
     "Directorio donde se guardará el archivo restaurado. Asegúrate que todos los trozos del archivo están "
     "en el mismo directorio",
     kShowHint, IDB_FOLDER},
    {"SpeedButton7", &TForm1::SpeedButton7, "Panel2", 0, 40, 97, 41, "&Archivo...",
     "Selección del archivo que deseas restaurar. Selecciona cualquiera de los trozos", kShowHint, IDB_OPENFILE},
    {"SpeedButton8", &TForm1::SpeedButton8, "Panel2", 0, 80, 97, 41, "¡&Restaura!",
     "Restaura el archivo previamente cortado", kShowHint | kDisabled, IDB_RESTORE},
    {"SpeedButton9", &TForm1::SpeedButton9, "Panel2", 0, 120, 97, 49, "&Stop!", "Detener proceso",
     kShowHint | kDisabled, IDB_STOP},
    {"SpeedButton10", &TForm1::SpeedButton10, "Panel2", 0, 168, 97, 49, "&Cerrar", "Cerrar el programa", kShowHint,
     IDB_CLOSE},
};

// clang-format on

// The grey field with lime text that shows the buffer size.
const COLORREF kBufferFieldColour = RGB(0x80, 0x80, 0x80);
const COLORREF kBufferTextColour = RGB(0x00, 0xFF, 0x00);

// Applies what Create does not take. It is a template so that setters found on one class alone are
// compiled for that class alone; a setter called outside the "if constexpr" blocks must exist on
// every kind in Member.
template <class Kind>
void ApplyRow(Kind& control, const LayoutRow& row)
{
    // An empty hint makes no call, so the control keeps whatever hint it was created with.
    if (row.hint[0])
        control.SetHint(row.hint);
    if (row.flags & kShowHint)
        control.SetShowHint(true);
    if (row.flags & kDisabled)
        control.SetEnabled(false);
    // The discarded branch is never instantiated, which lets kinds without SetPicture go through
    // the same function.
    if constexpr (std::is_same_v<Kind, toolkit::FlatButton>)
        control.SetPicture(row.picture);
    if constexpr (std::is_same_v<Kind, toolkit::StaticText>) {
        // The kind is known at compile time but the flags only at run time, hence an ordinary test
        // nested in the constexpr one.
        if (row.flags & kBufferColours) {
            control.SetColor(kBufferFieldColour);
            control.SetFontColor(kBufferTextColour);
        }
    }
}

}  // namespace

// Builds the controls in table order, each row going through the same steps: find the parent, make
// the object, store it in its TForm1 field, hand it to components_, create it, apply the row's
// extras. The form's fields may be used only after their rows have been handled.
void TForm1::CreateControls()
{
    // The tables differ in length, so each is held as a begin and end pointer. The window's table
    // must come first: it makes TabSheet1 and TabSheet2, which the other two name as parents.
    const std::pair<const LayoutRow*, const LayoutRow*> tables[] = {
        {std::begin(kWindowLayout), std::end(kWindowLayout)},
        {std::begin(kCutPageLayout), std::end(kCutPageLayout)},
        {std::begin(kRestorePageLayout), std::end(kRestorePageLayout)},
    };
    // A page is made in the tab control that its row names as its parent.
    std::map<std::string, toolkit::TabControl*> tabControls;
    for (const auto& [first, last] : tables) {
        for (const LayoutRow* row = first; row != last; ++row) {
            // The result of FindControl is dereferenced unchecked, so a row's parent must already
            // have been made. The lookup runs for tab pages too, although they are then created
            // through tabControls.
            toolkit::Control& parent = row->parent[0] ? *FindControl(row->parent) : *this;
            // The lambda is compiled once per alternative of Member, and the row's value selects
            // which one runs. Kind is the field's type without reference and pointer: for Label1,
            // "toolkit::Label*&" becomes toolkit::Label.
            std::visit(
                [&](auto member) {
                    using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                    auto made = std::make_unique<Kind>();
                    // Taken before the unique_ptr is moved away. The move transfers ownership and
                    // leaves the object where it is, so this reference and the form's pointer stay
                    // valid, while "made" is null afterwards.
                    Kind& control = *made;
                    this->*member = &control;
                    // components_ becomes the owner; the TForm1 field is a plain pointer that must
                    // not be deleted.
                    components_.push_back({row->name, std::move(made)});
                    // A page needs its parent as a TabControl, which the general Control reference
                    // does not offer. at() throws std::out_of_range if no earlier row made a tab
                    // control of that name.
                    if constexpr (std::is_same_v<Kind, toolkit::TabPage>)
                        control.Create(*tabControls.at(row->parent), row->caption);
                    else
                        control.Create(parent, {row->left, row->top, row->width, row->height}, row->caption);
                    // Recorded under the row's name so that the page rows below it can find it
                    // with its full type.
                    if constexpr (std::is_same_v<Kind, toolkit::TabControl>)
                        tabControls[row->name] = &control;
                    // Comes after Create, so hints, enabled state, picture and colours are set on
                    // a control that has already been created.
                    ApplyRow(control, *row);
                },
                row->member);
        }
    }
}
