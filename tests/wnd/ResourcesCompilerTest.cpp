// The resource compiler: preprocessing, expressions, dialog templates, string
// tables, embedded files, errors with their file and line, the generated
// source, and the demo's own script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BmpFiles.h"
#include "rc_compiler.h"
#include "resources.h"

namespace fs = std::filesystem;
using quillane::rc::CompileError;
using quillane::rc::CompileScript;
using quillane::rc::ControlItem;
using quillane::rc::Dialog;
using quillane::rc::Script;

namespace {

// These masks are written out as numbers, so the expected styles below do not depend on how the
// compiler resolves the names in a script. WS_CAPTION_ already contains the WS_BORDER_ bit
// (0x00C00000 & 0x00800000), so OR-ing both gives the same value as WS_CAPTION_ alone.
constexpr std::uint32_t WS_POPUP_ = 0x80000000;
constexpr std::uint32_t WS_CHILD_ = 0x40000000;
constexpr std::uint32_t WS_VISIBLE_ = 0x10000000;
constexpr std::uint32_t WS_CAPTION_ = 0x00C00000;
constexpr std::uint32_t WS_BORDER_ = 0x00800000;
constexpr std::uint32_t WS_VSCROLL_ = 0x00200000;
constexpr std::uint32_t WS_SYSMENU_ = 0x00080000;
constexpr std::uint32_t WS_GROUP_ = 0x00020000;
constexpr std::uint32_t WS_TABSTOP_ = 0x00010000;
constexpr std::uint32_t WS_EX_DLGMODALFRAME_ = 0x0001;
constexpr std::uint32_t WS_EX_CLIENTEDGE_ = 0x0200;
constexpr std::uint32_t WS_EX_APPWINDOW_ = 0x00040000;
constexpr std::uint32_t DS_SETFONT_ = 0x40;
constexpr std::uint32_t DS_MODALFRAME_ = 0x80;
// This is 0x50000000, the base that the expected control styles build on. A NOT in a style
// expression can still take one of its two bits away.
constexpr std::uint32_t CHILD = WS_CHILD_ | WS_VISIBLE_;

// A scratch folder for one test's scripts and files.
class RcCompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // string then holds the real folder name. A failed assertion here ends SetUp, and
        // GoogleTest then does not run the test body.
        std::string pattern = (fs::temp_directory_path() / "quillane_rc_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }

    void TearDown() override
    {
        // The error_code overload reports a failed removal through ec instead of throwing. The
        // code is ignored, so a leftover folder does not fail a test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Stores text under the scratch folder, replacing an earlier file of that name, and returns
    // the full path. The name may hold folders, as in "sub/more.h".
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_dir / name;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends and picture bytes exactly as given. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a
        // caller hands the path to the compiler.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The script is written into the scratch folder first, so the relative names in its #include
    // and file statements refer to files put there with Write. Those files must exist before this
    // call.
    Script Compile(const std::string& text, const std::string& name = "test.rc")
    {
        return CompileScript(Write(name, text));
    }

    // The message of the error compiling text raises ("" when none).
    std::string ErrorOf(const std::string& text)
    {
        // Only CompileError is turned into text. An exception of another type passes through and
        // fails the test.
        try {
            Compile(text);
        } catch (const CompileError& e) {
            return e.what();
        }
        // With an empty message the callers' searches for a location and a reason find nothing, so
        // a script that wrongly compiles fails its row.
        return "";
    }

    // A script with one dialog holding the given control statements.
    const ControlItem& OneControl(const std::string& control)
    {
        m_script = Compile("1 DIALOGEX 0, 0, 100, 100\nBEGIN\n" + control + "\nEND\n");
        EXPECT_EQ(m_script.dialogs.size(), 1u);
        EXPECT_EQ(m_script.dialogs[0].items.size(), 1u);
        // The reference points into m_script, not into a local, so it outlives this call. The next
        // call assigns m_script anew, and a reference from an earlier call must not be used after
        // that.
        return m_script.dialogs.at(0).items.at(0);
    }

    fs::path m_dir;
    Script m_script;
};

std::string Bmp(int width, int height)
{
    // BMP rows are padded to a multiple of four bytes. A width of 3 takes 9 bytes, and (9 + 3) &
    // ~3 makes 12; a width of 2 takes 6 bytes and makes 8.
    const int row = (width * 3 + 3) & ~3;
    const int image = row * height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Bmp(3, 2) is therefore
    // 54 + 12 * 2 = 78 bytes. Filling with zeros leaves the header fields not set below at 0.
    std::string b(54 + image, '\0');
    // Writes the value lowest byte first, as BMP headers store it, whatever the byte order of the
    // machine running the test.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + image);
    // Offset 10 says where the pixels start and offset 14 gives the size of the info header. The
    // two must agree with the 54 bytes reserved above.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    // A positive height means that the rows are stored from the bottom up.
    put32(22, height);
    // One plane and 24 bits a pixel. Both are 16-bit fields, so setting the low byte is enough, as
    // the high byte is already 0.
    b[26] = 1;
    b[28] = 24;
    put32(34, image);
    // Varying bytes let a comparison of whole files notice shifted or lost data. The first is 54 *
    // 7 = 378, which is 0x7A once cut to a byte. Row padding gets such values too.
    for (int i = 54; i < 54 + image; ++i)
        b[i] = static_cast<char>(i * 7);
    return b;
}

std::string IcoHeaderOnly()
{
    // Gives 22 bytes: a 6-byte header (reserved 0, type 1 for icons, one image) and one blank
    // 16-byte directory entry with no image behind it. The explicit length is needed because the
    // literal starts with a NUL, where a plain conversion to std::string would stop.
    return std::string("\0\0\1\0\1\0", 6) + std::string(16, '\0');
}

// ---------------------------------------------------------------------------
// Preprocessing and expressions

TEST_F(RcCompilerTest, DefinesFromIncludedHeadersNameResourcesAndValues)
{
    Write("ids.h", "#pragma once\n#define IDS_HELLO 7\n#define IDS_BASE 0x20\n"
                   "#define IDS_NEXT (IDS_BASE + 1)\n#define TEXT_HELLO \"Hello\"\n");
    Write("sub/more.h", "#ifndef MORE_H\n#define MORE_H\n#define IDS_MORE 40\n#endif\n");
    // In the script the first spelling of more.h has a doubled backslash and the second a forward
    // slash. Both must lead to the same file, or the dependency count below would not be 3. The
    // string entries also show that the comma after the number is optional and that a macro may
    // supply the text.
    const Script s = Compile("#include \"ids.h\"\n#include \"ids.h\"\n"
                             "#include \"sub\\\\more.h\"\n#include \"sub/more.h\"\n"
                             "STRINGTABLE\nBEGIN\n"
                             "  IDS_HELLO TEXT_HELLO\n  IDS_NEXT, \"next\"\n  IDS_MORE \"more\"\n"
                             "END\n");
    ASSERT_EQ(s.strings.size(), 3u);
    EXPECT_EQ(s.strings[0].id, 7);
    EXPECT_EQ(s.strings[0].text, "Hello");
    // IDS_NEXT expands to (IDS_BASE + 1), which is 0x20 + 1 = 0x21.
    EXPECT_EQ(s.strings[1].id, 0x21);
    EXPECT_EQ(s.strings[2].id, 40);
    EXPECT_EQ(s.dependencies.size(), 3u); // the script and two headers, each once
}

TEST_F(RcCompilerTest, ConditionalsCommentsAndContinuedLines)
{
    // A is 1 and B has been undefined again, so the first #if holds and string 10 is taken. The
    // #elif is true as well but comes after a taken branch, so 11 is dropped, and 12 with it. In
    // the skipped #ifdef B block neither the #error nor the unknown directive may raise an error.
    Write("strings.rc", "#define A 1\n"
                        "#define B\n"
                        "#undef B\n"
                        "#if defined(A) && !defined B && A == 1\n"
                        "10 \"if\" /* a comment\n that spans lines */\n"
                        "#elif 1\n"
                        "11 \"elif\"\n"
                        "#else\n"
                        "12 \"else\"\n"
                        "#endif\n"
                        "#ifdef B\n"
                        "#error not read\n"
                        "#bogus directives in skipped blocks are skipped\n"
                        "#else\n"
                        "13 \"// not a comment /* either */\" // a comment\n"
                        "#endif\n"
                        "#define LONG_VALUE 14 \\\n"
                        "  + 1\n"
                        "LONG_VALUE \"continued\"\n");
    // The lines above sit inside a string table.
    const Script t = Compile("STRINGTABLE BEGIN\n#include \"strings.rc\"\nEND\n", "main.rc");
    ASSERT_EQ(t.strings.size(), 3u);
    EXPECT_EQ(t.strings[0].id, 10);
    EXPECT_EQ(t.strings[0].text, "if");
    // Comment marks inside a quoted string are text, while the // after the closing quote starts a
    // real comment.
    EXPECT_EQ(t.strings[1].id, 13);
    EXPECT_EQ(t.strings[1].text, "// not a comment /* either */");
    // The backslash joins the two lines of the definition, so LONG_VALUE stands for 14 + 1.
    EXPECT_EQ(t.strings[2].id, 15);
}

struct StyleCase
{
    const char* style;
    std::uint32_t expected; // on top of the LTEXT default SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE
};

TEST_F(RcCompilerTest, StyleExpressions)
{
    // NOT applies to the single operand after it: "NOT WS_VISIBLE | WS_TABSTOP" clears the visible
    // bit from the defaults and then adds the tab stop. The other values are ordinary arithmetic
    // added to the defaults: (0x10 | 0x20) & ~0x10 is 0x20, and 2 + 12 - 3 is 11. The suffixes L
    // and U are accepted on numbers.
    const StyleCase cases[] = {
        {"SS_NOPREFIX", CHILD | WS_GROUP_ | 0x80},
        {"NOT WS_GROUP", CHILD},
        {"NOT WS_VISIBLE | WS_TABSTOP", WS_CHILD_ | WS_GROUP_ | WS_TABSTOP_},
        {"WS_TABSTOP | NOT WS_GROUP | SS_NOTIFY", CHILD | WS_TABSTOP_ | 0x100},
        {"(0x10L | 0x20) & ~0x10", CHILD | WS_GROUP_ | 0x20},
        {"2 + 3 * 4 - 6 / 2", CHILD | WS_GROUP_ | 11},
        {"1 << 4 | 0x0U", CHILD | WS_GROUP_ | 16},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        // The expression becomes the optional style value after the rectangle, so it is combined
        // with the LTEXT defaults instead of replacing them.
        const ControlItem& item = OneControl(std::string("LTEXT \"t\", -1, 0, 0, 10, 10, ") + c.style);
        EXPECT_EQ(item.style, c.expected);
    }
}

// ---------------------------------------------------------------------------
// Dialog templates

struct ControlCase
{
    const char* statement;
    const char* className;
    std::uint32_t style;
    std::uint32_t exStyle;
};

TEST_F(RcCompilerTest, ControlStatementsImplyTheirClassAndStyles)
{
    // A named statement brings default styles, and a given style is OR-ed in: COMBOBOX starts with
    // 0x1, and CBS_DROPDOWNLIST makes it 0x3. CONTROL adds just the child and visible bits, with
    // no tab stop or group. Predefined class names come out in capitals, quoted or bare, while an
    // unknown quoted class keeps its spelling. The last number in the rows ending in 77 and 12 is
    // accepted because OneControl writes a DIALOGEX; a plain DIALOG rejects it with "too many
    // values".
    const ControlCase cases[] = {
        {"LTEXT \"t\", 5, 1, 2, 3, 4", "STATIC", CHILD | WS_GROUP_ | 0x0, 0},
        {"CTEXT \"t\", 5, 1, 2, 3, 4", "STATIC", CHILD | WS_GROUP_ | 0x1, 0},
        {"RTEXT \"t\", 5, 1, 2, 3, 4", "STATIC", CHILD | WS_GROUP_ | 0x2, 0},
        {"PUSHBUTTON \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x0, 0},
        {"DEFPUSHBUTTON \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x1, 0},
        {"CHECKBOX \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x2, 0},
        {"AUTOCHECKBOX \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x3, 0},
        {"RADIOBUTTON \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x4, 0},
        {"GROUPBOX \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | 0x7, 0},
        {"AUTORADIOBUTTON \"t\", 5, 1, 2, 3, 4", "BUTTON", CHILD | WS_TABSTOP_ | 0x9, 0},
        {"EDITTEXT 5, 1, 2, 3, 4", "EDIT", CHILD | WS_BORDER_ | WS_TABSTOP_, 0},
        {"COMBOBOX 5, 1, 2, 3, 4", "COMBOBOX", CHILD | WS_TABSTOP_ | 0x1, 0},
        {"LISTBOX 5, 1, 2, 3, 4", "LISTBOX", CHILD | WS_BORDER_ | 0x1, 0},
        {"SCROLLBAR 5, 1, 2, 3, 4", "SCROLLBAR", CHILD, 0},
        {"ICON 9, 5, 1, 2, 3, 4", "STATIC", CHILD | 0x3, 0},
        {"ICON 9, 5, 1, 2", "STATIC", CHILD | 0x3, 0},
        {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL, WS_EX_CLIENTEDGE", "COMBOBOX",
         CHILD | WS_TABSTOP_ | WS_VSCROLL_ | 0x3, WS_EX_CLIENTEDGE_},
        {"CONTROL \"t\", 5, \"Button\", BS_AUTOCHECKBOX, 1, 2, 3, 4", "BUTTON", CHILD | 0x3, 0},
        {"CONTROL \"t\", 5, edit, ES_NUMBER, 1, 2, 3, 4, WS_EX_CLIENTEDGE, 77", "EDIT", CHILD | 0x2000,
         WS_EX_CLIENTEDGE_},
        {"CONTROL \"t\", 5, \"MyClass32\", 0, 1, 2, 3, 4", "MyClass32", CHILD, 0},
        {"LTEXT \"t\", 5, 1, 2, 3, 4, 0, WS_EX_CLIENTEDGE, 12", "STATIC", CHILD | WS_GROUP_, WS_EX_CLIENTEDGE_},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.statement);
        const ControlItem& item = OneControl(c.statement);
        EXPECT_EQ(item.className, c.className);
        EXPECT_EQ(item.style, c.style);
        EXPECT_EQ(item.exStyle, c.exStyle);
        // The statements in the table share the ID 5 and the position 1, 2, so one set of checks
        // serves them. For ICON the leading 9 is the resource, and the ID comes second. Width and
        // height cannot be checked this way, as one ICON row gives none.
        EXPECT_EQ(item.id, 5);
        EXPECT_EQ(item.x, 1);
        EXPECT_EQ(item.y, 2);
    }
}

TEST_F(RcCompilerTest, IconControlTakesAResourceNumberOrAText)
{
    // The #define is read although it stands inside the dialog's block. IDC_STATIC is not defined
    // in this script, so the compiler itself must know it as -1.
    const ControlItem& byNumber = OneControl("#define IDI_X 128\nICON IDI_X, IDC_STATIC, 11, 17, 20, 20");
    ASSERT_TRUE(byNumber.textId.has_value());
    EXPECT_EQ(*byNumber.textId, 128);
    // A control has either a resource number or a text: with a number the text stays empty, and
    // with a quoted name textId has no value.
    EXPECT_EQ(byNumber.text, "");
    EXPECT_EQ(byNumber.id, -1);
    EXPECT_EQ(byNumber.cx, 20);

    // This call replaces m_script, so byNumber is no longer valid from here on.
    const ControlItem& byText = OneControl("ICON \"name\", 3, 1, 2");
    EXPECT_FALSE(byText.textId.has_value());
    EXPECT_EQ(byText.text, "name");
    // ICON may leave out its size, which then reads as 0 by 0.
    EXPECT_EQ(byText.cx, 0);
    EXPECT_EQ(byText.cy, 0);
}

TEST_F(RcCompilerTest, DialogHeaderStatementsAndDefaults)
{
    // The three dialogs go from bare to full: no optional statements, a caption and a short FONT,
    // then a DIALOGEX with its own STYLE. Memory words such as DISCARDABLE, the LANGUAGE statement
    // and the extra 99 after the rectangle must parse without an error.
    const Script s = Compile("1 DIALOG DISCARDABLE 1, 2, 30, 40\n"
                             "BEGIN\nEND\n"
                             "2 DIALOG 0, 0, 30, 40\n"
                             "CAPTION \"Two\"\n"
                             "FONT 8, \"MS Sans Serif\"\n"
                             "{\n}\n"
                             "3 DIALOGEX 0, 0, 30, 40, 99\n"
                             "STYLE DS_MODALFRAME | WS_POPUP\n"
                             "EXSTYLE WS_EX_APPWINDOW\n"
                             "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
                             "FONT 10, \"Face\", FW_BOLD, 1, 0\n"
                             "BEGIN\nEND\n");
    ASSERT_EQ(s.dialogs.size(), 3u);
    const Dialog& plain = s.dialogs[0];
    // These are the default styles of a dialog that has no STYLE statement.
    EXPECT_EQ(plain.style, WS_POPUP_ | WS_BORDER_ | WS_SYSMENU_);
    EXPECT_EQ(plain.exStyle, 0u);
    EXPECT_FALSE(plain.hasFont);
    EXPECT_EQ(plain.x, 1);
    EXPECT_EQ(plain.cy, 40);
    EXPECT_FALSE(plain.extended);

    const Dialog& captioned = s.dialogs[1];
    // CAPTION and FONT each add a style bit of their own to the defaults: WS_CAPTION and
    // DS_SETFONT.
    EXPECT_EQ(captioned.style, WS_POPUP_ | WS_BORDER_ | WS_SYSMENU_ | WS_CAPTION_ | DS_SETFONT_);
    EXPECT_EQ(captioned.caption, "Two");
    EXPECT_TRUE(captioned.hasFont);
    EXPECT_EQ(captioned.pointSize, 8);
    EXPECT_EQ(captioned.faceName, "MS Sans Serif");
    // The short form of FONT gives just a size and a face, so normal weight, no italics and
    // charset 1 are filled in.
    EXPECT_EQ(captioned.weight, 400);
    EXPECT_EQ(captioned.italic, 0);
    EXPECT_EQ(captioned.charset, 1);

    const Dialog& ex = s.dialogs[2];
    EXPECT_TRUE(ex.extended);
    // A STYLE statement replaces the defaults, so the border and system menu bits are gone.
    // DS_SETFONT is still added, because it comes from FONT.
    EXPECT_EQ(ex.style, WS_POPUP_ | DS_MODALFRAME_ | DS_SETFONT_);
    // A modal frame gives the window the modal-frame extended style.
    EXPECT_EQ(ex.exStyle, WS_EX_APPWINDOW_ | WS_EX_DLGMODALFRAME_);
    EXPECT_EQ(ex.pointSize, 10);
    EXPECT_EQ(ex.weight, 700);
    EXPECT_EQ(ex.italic, 1);
    EXPECT_EQ(ex.charset, 0);
}

// ---------------------------------------------------------------------------
// Strings and files

TEST_F(RcCompilerTest, StringEscapesAndUtf8)
{
    const Script s = Compile("STRINGTABLE\nBEGIN\n"
                             "  3 \"say \"\"hi\"\"\"\n"
                             "  1 \"a\\tb\\nc\\\\d\\\"e\"\n"
                             "  2 L\"\\x41\\101\\x00e9 caf\xC3\xA9\"\n"
                             "END\n"
                             "STRINGTABLE DISCARDABLE\n{\n  4 \"\"\n}\n");
    ASSERT_EQ(s.strings.size(), 4u);
    // Strings come back sorted by number, not in script order: the script lists 3, 1, 2 and, in a
    // second table, 4. Index 0 is therefore string 1.
    EXPECT_EQ(s.strings[0].text, "a\tb\nc\\d\"e");
    // \x41 and the octal \101 are both "A", and \x00e9 is the code point U+00E9, which becomes the
    // two UTF-8 bytes C3 A9. The same letter typed directly as UTF-8 passes through unchanged.
    EXPECT_EQ(s.strings[1].text, "AA\xC3\xA9 caf\xC3\xA9");
    // A doubled quote inside a string stands for one quote, just as \" does in string 1.
    EXPECT_EQ(s.strings[2].text, "say \"hi\"");
    // An empty string is kept as an entry, not dropped.
    EXPECT_EQ(s.strings[3].text, "");
}

TEST_F(RcCompilerTest, BitmapsIconsAndPngPicturesAreReadFromTheScriptsFolder)
{
    const std::string bmp = Bmp(3, 2);
    // The length is the 8-byte PNG signature plus 13 bytes of filler. That this compiles shows
    // that the picture behind the signature is not decoded.
    const std::string png("\x89PNG\r\n\x1A\n and the rest", 21);
    Write("pics/one.bmp", bmp);
    Write("app.ico", IcoHeaderOnly());
    Write("pics/sprite.png", png);
    const Script s = Compile("#define IDB_ONE 129\n"
                             "IDB_ONE BITMAP MOVEABLE PURE \"pics\\\\one.bmp\"\n"
                             "128 ICON \"app.ico\"\n"
                             "131 PNG \"pics/sprite.png\"\n"
                             "130 PNG \"pics/sprite.png\"\n",
                             "scripts.rc");
    ASSERT_EQ(s.bitmaps.size(), 1u);
    EXPECT_EQ(s.bitmaps[0].id, 129);
    // The whole file is kept, including its 14-byte file header.
    EXPECT_EQ(std::string(s.bitmaps[0].bytes.begin(), s.bitmaps[0].bytes.end()), bmp);
    ASSERT_EQ(s.icons.size(), 1u);
    EXPECT_EQ(s.icons[0].id, 128);
    EXPECT_EQ(s.icons[0].bytes.size(), 22u);
    ASSERT_EQ(s.pngs.size(), 2u);
    EXPECT_EQ(s.pngs[0].id, 130) << "sorted by number";
    EXPECT_EQ(std::string(s.pngs[1].bytes.begin(), s.pngs[1].bytes.end()), png);
    EXPECT_EQ(s.dependencies.size(), 4u) << "the script and three files, the PNG once";
}

// Every form of BMP file the compiler takes, compiled into a module and
// loaded by LoadBitmap, reads to its picture.
TEST_F(RcCompilerTest, EveryBitmapTheCompilerTakesLoadBitmapReads)
{
    const std::vector<quillane::test::BmpForm>& forms = quillane::test::EveryBmpForm();
    std::string script;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // Files are numbered from 0 but resources from 1, because the compiler rejects the number
        // 0. The loop that loads them has to add the same 1.
        const std::vector<std::uint8_t> bytes = quillane::test::EncodeBmp(forms[i].spec);
        Write("form" + std::to_string(i) + ".bmp", std::string(bytes.begin(), bytes.end()));
        script += std::to_string(i + 1) + " BITMAP \"form" + std::to_string(i) + ".bmp\"\n";
    }
    const Script s = Compile(script);
    ASSERT_EQ(s.bitmaps.size(), forms.size());
    // These entries point into the byte arrays held by s and copy nothing. Both s and this vector
    // are declared before the registration, so they are destroyed after it, and its pointers stay
    // valid while the module is registered.
    std::vector<quillane::wnd::DataResource> bitmaps;
    for (const quillane::rc::FileResource& b : s.bitmaps)
        bitmaps.push_back({b.id, b.bytes.data(), b.bytes.size()});
    const quillane::wnd::ResourceModule module = {"forms",        nullptr,        0,       nullptr, 0,
                                                  bitmaps.data(), bitmaps.size(), nullptr, 0};
    // The registration supplies the module handle that LoadBitmap needs, so it has to stay alive
    // through the loop below.
    const quillane::wnd::ResourceModuleRegistration registration(module);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(forms[i].name);
        const HBITMAP hbm = LoadBitmap(registration.Handle(), MAKEINTRESOURCE(i + 1));
        ASSERT_NE(hbm, nullptr);
        const quillane::test::Picture picture = quillane::test::ReadBitmap(hbm);
        // The loaded pixels are turned into letters, the form in which each expected picture is
        // written, and then compared.
        EXPECT_TRUE(quillane::test::SamePicture(forms[i].expected,
                                                quillane::test::LettersOf(picture, quillane::test::kBmpLetters)));
        // Each loaded bitmap is released within its own round, so handles do not pile up over the
        // forms.
        DeleteObject(hbm);
    }
}

// What LoadBitmap would refuse, the compiler refuses, saying why.
TEST_F(RcCompilerTest, BitmapsLoadBitmapRefusesStopTheCompiler)
{
    using quillane::test::BmpStream;
    // The first stream is a run of two pixels without the closing 0, 1 pair that marks the end of
    // the picture. The second has that mark, but its run of 3 pixels does not fit a row 2 wide.
    // The third is a valid file with its depth changed.
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* because;
    } cases[] = {
        {"no end-of-picture mark", quillane::test::EncodeBmp(BmpStream(2, 1, 8, {2, 1})),
         "its compressed pixels end before their end-of-picture mark"},
        {"a run past its row", quillane::test::EncodeBmp(BmpStream(2, 1, 4, {3, 0x11, 0, 1})), "past the end of row 0"},
        {"no BMP depth",
         [] {
             std::vector<std::uint8_t> f = quillane::test::EncodeBmp(quillane::test::BmpRgb(1, 1, 24, {0}));
             // Byte 28 is the low byte of the bits-per-pixel field, the one Bmp sets to 24. The
             // rest of the header stays valid, so the depth is what the compiler must object to.
             f[28] = 12;
             return f;
         }(),
         "12 bits a pixel is no BMP depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("pics/bad.bmp", std::string(c.file.begin(), c.file.end()));
        const std::string message = ErrorOf("\n1 BITMAP \"pics/bad.bmp\"\n");
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the script's path and line.
        EXPECT_EQ(message.rfind((m_dir / "test.rc").string() + ":2: ", 0), 0u) << message;
        // The message quotes the file name as the script spells it, not the full path.
        EXPECT_NE(message.find("'pics/bad.bmp' is not a BMP file that LoadBitmap reads: "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.because), std::string::npos) << message;
    }
}

// ---------------------------------------------------------------------------
// Errors

struct ErrorCase
{
    const char* script;
    // Counted from 1 in test.rc.
    int line;
    const char* message;
};

TEST_F(RcCompilerTest, ErrorsNameTheFileAndLine)
{
    // bad.bmp is the wrong kind of file for BITMAP, ICON and PNG alike. a.png is just a signature,
    // enough to be accepted, so that the second statement using it fails as a duplicate. loop.h
    // includes itself.
    Write("bad.bmp", "not a bitmap");
    Write("a.png", std::string("\x89PNG\r\n\x1A\n", 8));
    Write("loop.h", "#include \"loop.h\"\n");
    // Something left open is reported where it starts: a dialog without END, an #if without
    // #endif, a comment, a string. A duplicate is reported at its second use, and a macro with
    // parameters where it is used, not where it is defined. x.bmp is not written, so the rows
    // naming it also show that the unclosed #if and the number 0 are found before the file is
    // opened. Limits are tried from outside: 4294967296 is 2^32, one more than 32 bits hold.
    const ErrorCase cases[] = {
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 0, 0, 1, 1\nEND\n", 3, "'IDC_NOPE' is not defined"},
        {"1 DIALOG 0, 0, 10 10\nBEGIN\nEND\n", 1, "expected ','"},
        {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", 3, "unterminated string"},
        {"\n1 MENU\nBEGIN\nEND\n", 2, "unsupported resource type 'MENU'"},
        {"IDD_UNKNOWN DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 1, "'IDD_UNKNOWN' is not a defined number"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", 4, "duplicate string 1"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n\n1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 5, "duplicate dialog 1"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1\n", 1, "has no END"},
        {"#if 1\n1 BITMAP \"x.bmp\"\n", 1, "#if without #endif"},
        {"\n#include \"missing.h\"\n", 2, "cannot open include file 'missing.h'"},
        {"#define F(x) x\nSTRINGTABLE BEGIN F(1) \"a\" END\n", 2, "takes arguments"},
        {"STRINGTABLE BEGIN 4294967296 \"a\" END\n", 1, "does not fit in 32 bits"},
        {"STRINGTABLE BEGIN 0x1G \"a\" END\n", 1, "malformed number"},
        {"1 DIALOG 0, 0, 40000, 1\nBEGIN\nEND\n", 1, "outside -32768..32767"},
        {"STRINGTABLE BEGIN NOT 1 \"a\" END\n", 1, "'NOT' may only clear bits of a style"},
        {"#frobnicate\n", 1, "unknown directive '#frobnicate'"},
        {"\n\n#error stop here\n", 3, "#error stop here"},
        {"0 BITMAP \"x.bmp\"\n", 1, "from 1 to 65535"},
        {"STRINGTABLE BEGIN 70000 \"a\" END\n", 1, "from 1 to 65535"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  CONTROL \"\", 1, WIDGET, 0, 0, 0, 1, 1\nEND\n", 3,
         "unknown window class 'WIDGET'"},
        {"1 DIALOG 0, 0, 1, 1\nMENU 5\nBEGIN\nEND\n", 2, "'MENU' in a dialog is not supported"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 1, 1, 0, 0, 7\nEND\n", 3, "too many values"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  WIDGET 1, 0, 0, 1, 1\nEND\n", 3, "expected a control statement or END"},
        {"\n\n1 BITMAP \"none.bmp\"\n", 3, "cannot open bitmap file 'none.bmp'"},
        {"1 BITMAP \"bad.bmp\"\n", 1, "'bad.bmp' is not a BMP file"},
        {"1 ICON \"bad.bmp\"\n", 1, "'bad.bmp' is not an icon file"},
        {"1 PNG \"bad.bmp\"\n", 1, "'bad.bmp' is not a PNG file"},
        {"\n1 PNG \"none.png\"\n", 2, "cannot open PNG file 'none.png'"},
        {"1 PNG \"a.png\"\n1 PNG \"a.png\"\n", 2, "duplicate PNG 1"},
        {"1 BITMAP bad.bmp\n", 1, "expected the file name in double quotes"},
        {"#include \"loop.h\"\n", 1, "nests too deeply"},
        {"STRINGTABLE BEGIN\n1 2\nEND\n", 2, "expected the string in double quotes"},
        {"STRINGTABLE BEGIN 1 / 0 \"a\" END\n", 1, "division by zero"},
        {"1 DIALOG 0, 0, 1, 1\nFONT 0, \"x\"\nBEGIN\nEND\n", 2, "font size 0 is out of range"},
        {"\n/* open\n\n", 2, "unterminated comment"},
        {"#endif\n", 1, "#endif without #if"},
        {"#if 1\n#else\n#else\n#endif\n", 3, "second #else"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string message = ErrorOf(c.script);
        const std::string where = (m_dir / "test.rc").string() + ":" + std::to_string(c.line) + ": ";
        if (std::string(c.message) == "nests too deeply")
            EXPECT_NE(message.find("loop.h:1: "), std::string::npos) << message;
        else
            EXPECT_EQ(message.rfind(where, 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(RcCompilerTest, MissingScriptIsAnError)
{
    // Calls CompileScript directly, because the Compile helper would create the file first.
    try {
        CompileScript((m_dir / "absent.rc").string());
        FAIL() << "no error";
    } catch (const CompileError& e) {
        // No line number stands between the name and the reason, since no line was read.
        EXPECT_NE(std::string(e.what()).find("absent.rc: cannot open"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------------------
// Output

TEST_F(RcCompilerTest, GeneratedSourceAndDependencyFile)
{
    // Pixels whose bytes are 00 22 5C 3F 37 0A: a NUL, a quote, a backslash,
    // a question mark, a digit and a line end.
    const std::vector<std::uint8_t> bmp =
        quillane::test::EncodeBmp(quillane::test::BmpRgb(3, 1, 24, {0x5C2200, 0x0A373F, 0}));
    // In the generated literal only the digit 7 stays as itself. The question mark before it must
    // be written \077: an octal escape ends after three digits, so \0777 reads as two characters,
    // whereas a shorter \77 would swallow the next digit.
    Write("a.bmp", std::string(bmp.begin(), bmp.end()));
    const Script s = Compile("1 BITMAP \"a.bmp\"\n"
                             "STRINGTABLE BEGIN 5 \"quote \"\" */ end\" END\n"
                             "2 DIALOGEX 0, 0, 10, 10 CAPTION \"C\" BEGIN\n"
                             "  ICON 128, -1, 1, 2\nEND\n");
    std::ostringstream registered;
    quillane::rc::WriteSource(s, "Mod", registered);
    const std::string text = registered.str();
    EXPECT_NE(text.find("#include \"resources.h\""), std::string::npos);
    EXPECT_NE(text.find("const ResourceModuleRegistration kRegistration(kModule);"), std::string::npos);
    // Bytes that a literal cannot hold as themselves are octal escapes of three digits.
    EXPECT_NE(text.find("\\000\\042\\134\\0777\\012"), std::string::npos) << text;
    // The size is 54 header bytes plus one row: three pixels take 9 bytes, padded to 12, which
    // makes 66.
    EXPECT_NE(text.find("{1, kBitmap1, 66}"), std::string::npos) << text;
    EXPECT_NE(text.find("{5, \"quote \\042 */ end\"}"), std::string::npos) << text;
    // The number 128 fills the text ID field and leaves the text empty. The two zeros after the
    // position are the size that ICON left out, and 0x50000003 is CHILD | 0x3.
    EXPECT_NE(text.find("{\"STATIC\", \"\", 128, -1, 1, 2, 0, 0, 0x50000003u, 0x00000000u}"), std::string::npos)
        << text;
    // A kind of resource that the script does not use gets a null pointer instead of an empty
    // array.
    EXPECT_NE(text.find(".icons = nullptr,"), std::string::npos);

    std::ostringstream bySymbol;
    // With a symbol name, the source declares the module under that name for other code to refer
    // to and no longer registers it by itself.
    quillane::rc::WriteSource(s, "Mod", bySymbol, "kMyModule");
    EXPECT_NE(bySymbol.str().find("extern const quillane::wnd::ResourceModule kMyModule;"), std::string::npos);
    EXPECT_EQ(bySymbol.str().find("kRegistration"), std::string::npos);

    std::ostringstream deps;
    quillane::rc::WriteDepfile(s, "out.cpp", deps);
    // The dependency file is a make rule: the output as target, then the files it was built from,
    // here the script and the bitmap.
    EXPECT_EQ(deps.str().rfind("out.cpp:", 0), 0u);
    EXPECT_NE(deps.str().find((m_dir / "test.rc").string()), std::string::npos);
    EXPECT_NE(deps.str().find((m_dir / "a.bmp").string()), std::string::npos);
}

TEST_F(RcCompilerTest, CommandLineFailsWithoutLeavingOutput)
{
    const std::string rc = Write("broken.rc", "\n1 DIALOG 0, 0\n");
    const std::string out = (m_dir / "out.cpp").string();
    const std::string err = (m_dir / "err.txt").string();
    // The paths are quoted for the shell in case they contain spaces, and the error stream goes to
    // a file so that the message can be read back.
    const std::string command =
        std::string("\"") + QUILLANE_RC_PATH + "\" \"" + rc + "\" \"" + out + "\" 2> \"" + err + "\"";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    // A file left behind by a failed run could look up to date to a build system, which would then
    // not run the compiler again.
    EXPECT_FALSE(fs::exists(out));
    std::ifstream in(err);
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find(rc + ":2: "), std::string::npos) << message;

    // Uses the same output path as the failed run, which has just been shown not to exist, so the
    // file found below comes from this run.
    const std::string good = Write("good.rc", "STRINGTABLE BEGIN 1 \"x\" END\n");
    const std::string okCommand =
        std::string("\"") + QUILLANE_RC_PATH + "\" \"" + good + "\" \"" + out + "\" --depfile \"" + out + ".d\"";
    EXPECT_EQ(std::system(okCommand.c_str()), 0);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(fs::exists(out + ".d"));
}

// ---------------------------------------------------------------------------
// The demo's script, compiled with stand-in pictures

struct ItemRow
{
    const char* className;
    const char* text;
    // 0 stands for "no resource number". It cannot clash with a real one, as resource numbers
    // start at 1.
    int textId;
    int id;
    int x, y, cx, cy;
    std::uint32_t style;
    std::uint32_t exStyle;
};

void ExpectItems(const Dialog& d, const std::vector<ItemRow>& rows)
{
    // Stops before the loop when the counts differ, since the loop indexes both lists by the same
    // number. The assertion returns from this function only; the calling test goes on with its
    // next check.
    ASSERT_EQ(d.items.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const ControlItem& item = d.items[i];
        const ItemRow& row = rows[i];
        EXPECT_EQ(item.className, row.className);
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.textId.value_or(0), row.textId);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        EXPECT_EQ(item.style, row.style);
        EXPECT_EQ(item.exStyle, row.exStyle);
    }
}

TEST_F(RcCompilerTest, DemoScriptHoldsTheDemosResources)
{
    // The real script and its header are copied into the scratch folder, and the pictures it names
    // are put beside them as small 2 by 2 files. The names here must match those in the script, or
    // compiling stops with "cannot open".
    const fs::path res = fs::path(QUILLANE_SOURCE_DIR) / "res";
    fs::copy_file(res / "QuillaneDemo.rc", m_dir / "QuillaneDemo.rc");
    fs::copy_file(res / "resource.h", m_dir / "resource.h");
    const char* pictures[] = {"valley_of_fire", "hurricane_aftermath", "tobbin",    "cowboy_hat",
                              "chainsaw",       "chameleon_tobbin",    "sunglasses"};
    for (const char* p : pictures)
        Write(std::string(p) + ".bmp", Bmp(2, 2));
    Write("QuillaneDemo.ico", IcoHeaderOnly());

    const Script s = CompileScript((m_dir / "QuillaneDemo.rc").string());

    ASSERT_EQ(s.dialogs.size(), 2u);
    const Dialog& about = s.dialogs[0];
    EXPECT_EQ(about.id, 100);
    EXPECT_EQ(about.caption, "About QuillaneDemo");
    EXPECT_EQ(about.style, WS_POPUP_ | WS_CAPTION_ | WS_SYSMENU_ | DS_MODALFRAME_ | DS_SETFONT_);
    EXPECT_EQ(about.exStyle, WS_EX_DLGMODALFRAME_);
    EXPECT_EQ(std::vector<int>({about.x, about.y, about.cx, about.cy}), std::vector<int>({0, 0, 235, 55}));
    EXPECT_EQ(about.pointSize, 8);
    EXPECT_EQ(about.faceName, "MS Sans Serif");
    ASSERT_EQ(about.items.size(), 4u);
    // Taken from the compiled dialog itself, so the row below compares this text with itself and
    // the check after it only asks that it is not empty. Keeping a copy in a local string also
    // keeps the c_str() pointer in the row valid during the call.
    const std::string secondLine = about.items[2].text;
    ExpectItems(about, {
                           {"STATIC", "", 128, -1, 11, 17, 20, 20, CHILD | 0x3, 0},
                           {"STATIC", "QuillaneDemo Version 1.1", 0, -1, 40, 10, 119, 8, CHILD | 0x80 | WS_GROUP_, 0},
                           {"STATIC", secondLine.c_str(), 0, -1, 40, 25, 119, 8, CHILD | WS_GROUP_, 0},
                           {"BUTTON", "OK", 0, 1, 178, 7, 50, 14, CHILD | 0x1 | WS_TABSTOP_ | WS_GROUP_, 0},
                       });
    EXPECT_FALSE(secondLine.empty());

    const Dialog& main = s.dialogs[1];
    EXPECT_EQ(main.id, 102);
    EXPECT_EQ(main.caption, "Quillane Demo");
    EXPECT_EQ(main.style, WS_POPUP_ | WS_VISIBLE_ | WS_CAPTION_ | WS_SYSMENU_ | DS_MODALFRAME_ | DS_SETFONT_);
    // The script's own extended style and the modal-frame bit that DS_MODALFRAME brings with it.
    EXPECT_EQ(main.exStyle, WS_EX_APPWINDOW_ | WS_EX_DLGMODALFRAME_);
    EXPECT_EQ(std::vector<int>({main.x, main.y, main.cx, main.cy}), std::vector<int>({0, 0, 280, 311}));
    EXPECT_EQ(main.pointSize, 8);
    EXPECT_EQ(main.faceName, "MS Sans Serif");
    EXPECT_EQ(main.weight, 400);
    EXPECT_EQ(main.italic, 0);
    EXPECT_EQ(main.charset, 1);
    const std::uint32_t group = CHILD | 0x7;
    // The four layer lists share one style: a drop-down list (0x3) with a scroll bar and a tab
    // stop.
    const std::uint32_t combo = CHILD | 0x3 | WS_VSCROLL_ | WS_TABSTOP_;
    ExpectItems(main, {
                          {"BUTTON", "Layer 1 (Background):", 0, -1, 7, 7, 130, 34, group, 0},
                          {"COMBOBOX", "", 0, 1000, 16, 21, 113, 90, combo, 0},
                          {"BUTTON", "Layer 2 (Transparent):", 0, -1, 143, 7, 130, 34, group, 0},
                          {"COMBOBOX", "", 0, 1001, 152, 21, 113, 88, combo, 0},
                          {"BUTTON", "Layer 3 (Transparent):", 0, -1, 7, 46, 130, 34, group, 0},
                          {"COMBOBOX", "", 0, 1002, 16, 60, 113, 96, combo, 0},
                          {"BUTTON", "Layer 4 (Transparent):", 0, -1, 143, 46, 130, 34, group, 0},
                          {"COMBOBOX", "", 0, 1005, 152, 60, 113, 97, combo, 0},
                          // A frame shows no text: "Pictures" names the picture control for screen readers.
                          {"STATIC", "Pictures", 0, 1003, 7, 89, 266, 190, CHILD | 0x7 | 0x100,
                           WS_EX_DLGMODALFRAME_ | WS_EX_CLIENTEDGE_},
                          {"BUTTON", "OK", 0, 1, 115, 290, 50, 14, CHILD | 0x1 | WS_TABSTOP_, 0},
                      });

    ASSERT_EQ(s.strings.size(), 1u);
    EXPECT_EQ(s.strings[0].id, 101);
    EXPECT_EQ(s.strings[0].text, "&About QuillaneDemo...");

    ASSERT_EQ(s.bitmaps.size(), 7u);
    const char* bitmapFiles[] = {"valley_of_fire.bmp", "hurricane_aftermath.bmp", "tobbin.bmp",    "cowboy_hat.bmp",
                                 "chainsaw.bmp",       "chameleon_tobbin.bmp",    "sunglasses.bmp"};
    // The numbers run without a gap from 129 to 135. Checking the file name at each one catches
    // two pictures that have been swapped, which the numbers alone would not show.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(s.bitmaps[i].id, 129 + i);
        EXPECT_EQ(fs::path(s.bitmaps[i].path).filename().string(), bitmapFiles[i]);
    }
    ASSERT_EQ(s.icons.size(), 1u);
    EXPECT_EQ(s.icons[0].id, 128);
}

} // namespace
