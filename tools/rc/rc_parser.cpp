// rc_parser.cpp - reads the statements of a preprocessed resource script.
#include "rc_internal.h"

#include "gdiplatform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A file we may read; never throws (an unreadable path is simply not a file).
bool IsFile(const fs::path& path)
{
    // The error_code overload turns a missing or unreadable path into a false result. The overload
    // without it would throw a filesystem_error, which carries no script line for the message.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

namespace quillane::rc {

namespace {

using detail::Describe;
using detail::ExpressionReader;
using detail::IsKeyword;
using detail::Token;
using detail::TokenKind;

// Window style bits that the parser adds or tests on its own, even when the script names none of
// them. Names written in the script go through BuiltinConstant instead.
constexpr std::uint32_t kWsPopup = 0x80000000;
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
// WS_CAPTION holds two bits and includes WS_BORDER: 0x00C00000 = 0x00800000 | 0x00400000. Adding a
// caption therefore adds the border too.
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsBorder = 0x00800000;
constexpr std::uint32_t kWsSysMenu = 0x00080000;
// The group and tab-stop bits have this meaning on child controls. On a top-level window Windows
// reads the same two bits as the minimize and maximize boxes.
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kWsTabStop = 0x00010000;
constexpr std::uint32_t kWsExDlgModalFrame = 0x00000001;
constexpr std::uint32_t kDsSetFont = 0x0040;
constexpr std::uint32_t kDsModalFrame = 0x0080;
constexpr std::uint16_t kFwNormal = 400;
constexpr std::uint8_t kDefaultCharset = 1;

// The operand layouts of the short control statements. Control() reads the operands by this value,
// so a new layout needs a branch there as well as an enumerator.
enum class Form
{
    Text,   // KIND "text", id, x, y, cx, cy [, style [, exstyle]]
    NoText, // KIND id, x, y, cx, cy [, style [, exstyle]]
    Icon,   // ICON icon, id, x, y [, cx, cy [, style [, exstyle]]]
};

// One row of the table that maps a statement keyword to a window class. defaultStyle leaves out
// the child and visible bits, which Control() adds to every row.
struct ControlKind
{
    const char* keyword;
    const char* className;
    std::uint32_t defaultStyle;
    Form form;
};

// The short control statements: their window class and the styles they imply.
// Every control is also a visible child window.
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "STATIC", 0x0000 | kWsGroup, Form::Text},
    {"CTEXT", "STATIC", 0x0001 | kWsGroup, Form::Text},
    {"RTEXT", "STATIC", 0x0002 | kWsGroup, Form::Text},
    {"PUSHBUTTON", "BUTTON", 0x0000 | kWsTabStop, Form::Text},
    {"DEFPUSHBUTTON", "BUTTON", 0x0001 | kWsTabStop, Form::Text},
    {"CHECKBOX", "BUTTON", 0x0002 | kWsTabStop, Form::Text},
    {"AUTOCHECKBOX", "BUTTON", 0x0003 | kWsTabStop, Form::Text},
    {"RADIOBUTTON", "BUTTON", 0x0004 | kWsTabStop, Form::Text},
    {"STATE3", "BUTTON", 0x0005 | kWsTabStop, Form::Text},
    {"AUTO3STATE", "BUTTON", 0x0006 | kWsTabStop, Form::Text},
    {"GROUPBOX", "BUTTON", 0x0007, Form::Text},
    {"AUTORADIOBUTTON", "BUTTON", 0x0009 | kWsTabStop, Form::Text},
    {"PUSHBOX", "BUTTON", 0x000A | kWsTabStop, Form::Text},
    {"EDITTEXT", "EDIT", 0x0000 | kWsBorder | kWsTabStop, Form::NoText},
    {"COMBOBOX", "COMBOBOX", 0x0001 | kWsTabStop, Form::NoText},
    {"LISTBOX", "LISTBOX", 0x0001 | kWsBorder, Form::NoText},
    {"SCROLLBAR", "SCROLLBAR", 0x0000, Form::NoText},
    {"ICON", "STATIC", 0x0003, Form::Icon},
};

// Spelt in capitals because ClassName() compares them with an upper-cased name. These are also the
// class names that a CONTROL statement may write without quotes.
constexpr const char* kPredefinedClasses[] = {"BUTTON", "STATIC", "EDIT", "COMBOBOX", "LISTBOX", "SCROLLBAR"};

// Load and memory keywords left over from 16-bit Windows. They are accepted so that old scripts
// still parse, and dropped without being recorded.
constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                          "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

// The cast to unsigned char is needed because toupper is undefined for negative values, and bytes
// of UTF-8 text beyond ASCII can be negative in a plain char.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives "file:line" for a second location named inside a message, such as the first definition of
// a duplicate.
std::string Where(const SourceLocation& at)
{
    return at.file + ":" + std::to_string(at.line);
}

// A recursive-descent parser over the finished token stream. Each statement method consumes tokens
// from m_pos and appends its result to the Script. There is no recovery: the first error throws,
// and CompileScript then returns no Script at all. The constructor keeps references to the tokens,
// options and script, so these must outlive the parser.
class Parser
{
public:
    Parser(const std::vector<Token>& tokens, const std::string& folder, const Options& options, Script& script)
        : m_tokens(tokens)
        , m_folder(folder)
        , m_options(options)
        , m_script(script)
    {}

    void Run()
    {
        // LANGUAGE and STRINGTABLE begin with their keyword, while other resources begin with an
        // ID. SkipLanguage expects its keyword to be consumed already, but StringTable consumes
        // its own.
        while (Peek().kind != TokenKind::End) {
            if (IsKeyword(Peek(), "LANGUAGE")) {
                Next();
                SkipLanguage();
                continue;
            }
            if (IsKeyword(Peek(), "STRINGTABLE")) {
                StringTable();
                continue;
            }
            Resource();
        }
        // std::sort does not keep the order of equal elements. That does no harm here, since
        // CheckDuplicate has rejected equal IDs within a list, so the result depends only on the
        // script.
        auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
        std::sort(m_script.dialogs.begin(), m_script.dialogs.end(), byId);
        std::sort(m_script.strings.begin(), m_script.strings.end(), byId);
        std::sort(m_script.bitmaps.begin(), m_script.bitmaps.end(), byId);
        std::sort(m_script.icons.begin(), m_script.icons.end(), byId);
    }

private:
    // The index is clamped to the last token, so looking past the end yields that token again.
    // This needs a non-empty stream, and the loops that test for TokenKind::End need End as its
    // last token.
    const Token& Peek(std::size_t ahead = 0) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }

    const Token& Next()
    {
        // The reference points into m_tokens, which does not change during parsing, so it stays
        // valid after m_pos moves on. Callers rely on this when they keep a token across Next().
        const Token& t = Peek();
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }

    bool AtPunct(const char* punct) const { return Peek().kind == TokenKind::Punct && Peek().text == punct; }

    // Reports the location of the current token, so it has to be called before the offending token
    // is consumed. Checks on a value already read save its location first and throw CompileError
    // themselves.
    [[noreturn]] void Fail(const std::string& message) const { throw CompileError(Peek().where, message); }

    // The argument describes the operand after the comma and serves only the error message.
    void Comma(const char* next)
    {
        if (!AtPunct(","))
            Fail(std::string("expected ',' before ") + next + " but found " + Describe(Peek()));
        Next();
    }

    static std::optional<std::uint32_t> Lookup(const Token& t) { return BuiltinConstant(t.text); }

    std::uint32_t Number()
    {
        // The reader takes m_pos by reference and leaves it after the expression, so parsing
        // continues from there. The two false flags make an unknown name an error and keep the
        // comparison and logical operators out, unlike in #if.
        ExpressionReader reader(m_tokens, m_pos, Lookup, false, false);
        return reader.Read();
    }

    // The initial bits are the starting value, not a fallback. Starting from 0x50020000, "NOT
    // WS_GROUP" clears 0x00020000 and gives 0x50000000, and other terms are added to what is
    // there.
    std::uint32_t Style(std::uint32_t initial)
    {
        ExpressionReader reader(m_tokens, m_pos, Lookup, false, false);
        return reader.ReadStyle(initial);
    }

    std::int32_t Coordinate(const char* what)
    {
        // Saved before Number() moves on, so that a range error points at the start of the
        // expression.
        const SourceLocation at = Peek().where;
        // Expressions are evaluated unsigned, so -5 arrives as 0xFFFFFFFB. The cast makes it -5
        // again before the signed 16-bit range is tested.
        const auto v = static_cast<std::int32_t>(Number());
        if (v < -32768 || v > 32767)
            throw CompileError(at, std::string(what) + " " + std::to_string(v) + " is outside -32768..32767");
        return v;
    }

    std::uint16_t ResourceNumber(std::uint32_t v, const SourceLocation& at, const char* what)
    {
        // Zero is refused along with anything above 16 bits. A negative number fails as a large
        // unsigned one, and the message casts it back: -1 is 0xFFFFFFFF here but is reported as
        // -1.
        if (v == 0 || v > 0xFFFF)
            throw CompileError(at, std::string(what) + " must be a number from 1 to 65535, not " +
                                       std::to_string(static_cast<std::int32_t>(v)));
        return static_cast<std::uint16_t>(v);
    }

    std::string String(const char* what)
    {
        if (Peek().kind != TokenKind::String)
            Fail(std::string("expected ") + what + " in double quotes but found " + Describe(Peek()));
        return Next().text;
    }

    void SkipLanguage()
    {
        // Both language numbers must be valid expressions but are then dropped. Resources carry no
        // language, so the same ID given under two languages counts as a duplicate.
        Number();
        Comma("the sublanguage");
        Number();
    }

    void SkipMemoryOptions()
    {
        while (true) {
            const Token& t = Peek();
            const bool option = std::any_of(std::begin(kMemoryOptions), std::end(kMemoryOptions),
                                            [&](const char* k) { return IsKeyword(t, k); });
            if (!option)
                return;
            Next();
        }
    }

    // The word and brace forms are interchangeable, and nothing records which one opened a block,
    // so BEGIN may be closed by '}'.
    bool AtBegin() const { return IsKeyword(Peek(), "BEGIN") || AtPunct("{"); }
    bool AtEnd() const { return IsKeyword(Peek(), "END") || AtPunct("}"); }

    void Begin(const char* of)
    {
        if (!AtBegin())
            Fail(std::string("expected BEGIN or '{' to open ") + of + " but found " + Describe(Peek()));
        Next();
    }

    // Reads the ID and the type keyword, then hands the rest to the method for that type. The
    // location of the ID is passed along and becomes the resource's own location in later
    // messages.
    void Resource()
    {
        const Token& name = Peek();
        const SourceLocation at = name.where;
        std::uint32_t value = 0;
        // The ID is a single token, not an expression. Macros were expanded earlier, so an
        // identifier still present here is either a built-in constant or was not defined.
        if (name.kind == TokenKind::Number) {
            value = name.number;
        } else if (name.kind == TokenKind::Identifier && BuiltinConstant(name.text)) {
            value = *BuiltinConstant(name.text);
        } else if (name.kind == TokenKind::Identifier) {
            Fail("'" + name.text +
                 "' is not a defined number; resources are named by numbers (#define it in the header)");
        } else {
            Fail("expected a resource statement but found " + Describe(name));
        }
        Next();
        const std::uint16_t id = ResourceNumber(value, at, "a resource ID");
        const Token& type = Peek();
        if (IsKeyword(type, "DIALOG") || IsKeyword(type, "DIALOGEX")) {
            const bool extended = IsKeyword(type, "DIALOGEX");
            Next();
            DialogResource(id, extended, at);
        } else if (IsKeyword(type, "BITMAP")) {
            Next();
            FileResourceStatement(id, at, m_script.bitmaps, "bitmap");
        } else if (IsKeyword(type, "ICON")) {
            Next();
            FileResourceStatement(id, at, m_script.icons, "icon");
        } else if (type.kind == TokenKind::Identifier) {
            Fail("unsupported resource type '" + type.text + "'");
        } else {
            Fail("expected a resource type after the resource ID but found " + Describe(type));
        }
    }

    template <class List>
    void CheckDuplicate(const List& list, std::uint16_t id, const SourceLocation& at, const char* what)
    {
        // Each list is checked alone, so a bitmap and a dialog may share a number while two
        // bitmaps may not. Strings from all STRINGTABLE blocks share one list and must differ
        // across blocks.
        for (const auto& r : list) {
            if (r.id == id)
                throw CompileError(at, std::string("duplicate ") + what + " " + std::to_string(id) +
                                           " (first defined at " + Where(r.where) + ")");
        }
    }

    void FileResourceStatement(std::uint16_t id, const SourceLocation& at, std::vector<FileResource>& list,
                               const char* what)
    {
        CheckDuplicate(list, id, at, what);
        SkipMemoryOptions();
        const SourceLocation nameAt = Peek().where;
        std::string name = String("the file name");
        // Scripts often write Windows paths. A forward slash works as a separator on every
        // platform, while a backslash is an ordinary file name character outside Windows.
        for (char& c : name) {
            if (c == '\\')
                c = '/';
        }
        // The script's folder comes first, then the include folders in the order given, and the
        // first match wins. The folder is fixed for the whole run, so a statement inside an
        // included header is resolved from the main script's folder too.
        std::vector<std::string> dirs{m_folder};
        dirs.insert(dirs.end(), m_options.includeDirs.begin(), m_options.includeDirs.end());
        std::string found;
        if (fs::path(name).is_absolute()) {
            if (IsFile(name))
                found = name;
        } else {
            for (const std::string& dir : dirs) {
                const fs::path candidate = dir.empty() ? fs::path(name) : fs::path(dir) / name;
                if (IsFile(candidate)) {
                    // Normalising turns "res/../img/a.bmp" into "img/a.bmp", so different
                    // spellings of a relative path can collapse into one dependency.
                    found = candidate.lexically_normal().string();
                    break;
                }
            }
        }
        if (found.empty())
            throw CompileError(nameAt, std::string("cannot open ") + what + " file '" + name + "'");
        // Binary mode keeps Windows from translating line ends or stopping at a 0x1A byte, either
        // of which would damage the picture.
        std::ifstream in(found, std::ios::binary);
        // The extra parentheses around the first iterator are required. Without them the line
        // would declare a function instead of a vector.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            throw CompileError(nameAt, std::string("cannot read ") + what + " file '" + name + "'");

        // A wrong file fails the build, not the program: a bitmap is read as
        // LoadBitmap reads it, an icon only looked at.
        const bool isBitmap = std::string(what) == "bitmap";
        // The choice rests on the text passed as "what", so Resource() must pass exactly "bitmap"
        // for bitmaps. An icon needs a six-byte header: a zero word, type 1 and a non-zero image
        // count, low byte first. 00 00 01 00 02 00 passes with two images, while type 2, a cursor,
        // or a count of zero is refused.
        if (isBitmap) {
            const std::string problem = gdi::BmpFileProblem(bytes.data(), bytes.size());
            if (!problem.empty())
                throw CompileError(nameAt, "'" + name + "' is not a BMP file that LoadBitmap reads: " + problem);
        } else if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0 ||
                   (bytes[4] | bytes[5]) == 0) {
            throw CompileError(nameAt, "'" + name + "' is not an icon file");
        }
        // The bytes are moved into the entry, so they must not be used after this line. The path
        // is also noted as a dependency, which lets a changed picture trigger a rebuild.
        list.push_back(FileResource{id, found, std::move(bytes), at});
        m_script.dependencies.push_back(found);
    }

    void StringTable()
    {
        Next();
        while (!AtBegin()) {
            if (IsKeyword(Peek(), "LANGUAGE")) {
                Next();
                SkipLanguage();
            } else if (IsKeyword(Peek(), "CHARACTERISTICS") || IsKeyword(Peek(), "VERSION")) {
                Next();
                Number();
            } else {
                // If no option was skipped, the token fits nothing allowed before BEGIN. Begin()
                // then throws, because the loop condition has just shown that no block opens here.
                // This also ends the loop at the end of the input.
                const std::size_t before = m_pos;
                SkipMemoryOptions();
                if (m_pos == before)
                    Begin("the string table");
            }
        }
        Next();
        while (!AtEnd()) {
            if (Peek().kind == TokenKind::End)
                Fail("missing END of STRINGTABLE");
            const SourceLocation at = Peek().where;
            const std::uint16_t id = ResourceNumber(Number(), at, "a string ID");
            // The comma between ID and text is optional: both 100, "Open" and 100 "Open" are
            // accepted.
            if (AtPunct(","))
                Next();
            std::string text = String("the string");
            CheckDuplicate(m_script.strings, id, at, "string");
            m_script.strings.push_back(StringEntry{id, std::move(text), at});
        }
        Next();
    }

    void DialogResource(std::uint16_t id, bool extended, const SourceLocation& at)
    {
        // Checked before the body is read, so a repeated ID is reported ahead of any error inside
        // the second dialog.
        CheckDuplicate(m_script.dialogs, id, at, "dialog");
        Dialog d;
        d.id = id;
        d.extended = extended;
        d.where = at;
        SkipMemoryOptions();
        d.x = Coordinate("x");
        Comma("y");
        d.y = Coordinate("y");
        Comma("the width");
        d.cx = Coordinate("width");
        Comma("the height");
        d.cy = Coordinate("height");
        // The help ID is read to step over it and is not stored. Only DIALOGEX has one; in a plain
        // DIALOG the extra comma reaches the loop below and is an error there.
        if (extended && AtPunct(",")) {
            Next();
            Number(); // help ID
        }

        // Separate flags are needed because "STYLE 0" and an empty CAPTION are valid and must not
        // be taken for missing statements.
        bool styleGiven = false;
        bool captionGiven = false;
        // The header statements may come in any order, and a repeated one replaces the earlier
        // value. The end of the input falls into the last branch, so the loop cannot run on.
        while (!AtBegin()) {
            const Token& t = Peek();
            if (IsKeyword(t, "STYLE")) {
                Next();
                d.style = Style(0);
                styleGiven = true;
            } else if (IsKeyword(t, "EXSTYLE")) {
                Next();
                d.exStyle = Style(0);
            } else if (IsKeyword(t, "CAPTION")) {
                Next();
                d.caption = String("the caption");
                captionGiven = true;
            } else if (IsKeyword(t, "FONT")) {
                Next();
                Font(d);
            } else if (IsKeyword(t, "LANGUAGE")) {
                Next();
                SkipLanguage();
            } else if (IsKeyword(t, "CHARACTERISTICS") || IsKeyword(t, "VERSION")) {
                Next();
                Number();
            } else if (IsKeyword(t, "MENU") || IsKeyword(t, "CLASS")) {
                Fail("'" + t.text + "' in a dialog is not supported");
            } else {
                Fail("expected BEGIN or a dialog statement (STYLE, EXSTYLE, CAPTION, FONT) but found " + Describe(t));
            }
        }
        Next();
        while (!AtEnd()) {
            // The error names the line where the dialog starts, which helps more than the end of
            // the script, where the missing END is noticed.
            if (Peek().kind == TokenKind::End)
                throw CompileError(at, "dialog " + std::to_string(id) + " has no END");
            Control(d);
        }
        Next();

        // Implied bits are added after the whole header is read, so STYLE cannot wipe them out by
        // coming after CAPTION or FONT. Without STYLE the base is 0x80880000; a caption makes it
        // 0x80C80000 and a font 0x80C80040.
        if (!styleGiven)
            d.style = kWsPopup | kWsBorder | kWsSysMenu;
        if (captionGiven)
            d.style |= kWsCaption;
        if (d.hasFont)
            d.style |= kDsSetFont;
        // A dialog with a modal frame is created with the modal-frame extended
        // style; the compiled template carries it already.
        if (d.style & kDsModalFrame)
            d.exStyle |= kWsExDlgModalFrame;
        m_script.dialogs.push_back(std::move(d));
    }

    // Reads size and name, then up to three optional values: weight, italic and character set.
    // They are positional, so a character set can be given only after the other two.
    void Font(Dialog& d)
    {
        const SourceLocation at = Peek().where;
        const std::uint32_t size = Number();
        if (size == 0 || size > 0x7FFF)
            throw CompileError(at, "font size " + std::to_string(size) + " is out of range");
        d.hasFont = true;
        d.pointSize = static_cast<std::uint16_t>(size);
        Comma("the font name");
        d.faceName = String("the font name");
        // Reset here so that a second FONT statement with fewer values does not inherit weight,
        // italic or character set from the first.
        d.weight = kFwNormal;
        d.italic = 0;
        d.charset = kDefaultCharset;
        if (!AtPunct(","))
            return;
        Next();
        const SourceLocation weightAt = Peek().where;
        const std::uint32_t weight = Number();
        if (weight > 1000)
            throw CompileError(weightAt, "font weight " + std::to_string(weight) + " is out of range");
        d.weight = static_cast<std::uint16_t>(weight);
        if (!AtPunct(","))
            return;
        Next();
        // Any non-zero value counts as italic and is stored as 1.
        d.italic = Number() != 0 ? 1 : 0;
        if (!AtPunct(","))
            return;
        Next();
        const SourceLocation charsetAt = Peek().where;
        const std::uint32_t charset = Number();
        if (charset > 255)
            throw CompileError(charsetAt, "character set " + std::to_string(charset) + " is out of range");
        d.charset = static_cast<std::uint8_t>(charset);
    }

    // The text of an ICON or CONTROL: a string, or a resource number.
    void TextOrNumber(ControlItem& item)
    {
        // Fills either text or textId, not both. A set textId tells later code that the control
        // names a resource instead of holding a caption.
        if (Peek().kind == TokenKind::String) {
            item.text = Next().text;
            return;
        }
        const SourceLocation at = Peek().where;
        item.textId = ResourceNumber(Number(), at, "the icon's resource ID");
    }

    std::int32_t ControlId(const Dialog& d)
    {
        const SourceLocation at = Peek().where;
        const auto id = static_cast<std::int32_t>(Number());
        // The range covers both the signed and unsigned reading of 16 bits, so -1 and 65535 both
        // pass, and each is kept as written. DIALOGEX skips the test because its template stores
        // 32-bit IDs.
        if (!d.extended && (id < -32768 || id > 65535))
            throw CompileError(at,
                               "control ID " + std::to_string(id) + " does not fit in 16 bits (a DIALOGEX allows 32)");
        return id;
    }

    void Control(Dialog& d)
    {
        const Token& keyword = Peek();
        ControlItem item;
        item.where = keyword.where;
        // CONTROL names its class itself and puts the style before the coordinates; the short
        // statements put it after them. Its style starts from child and visible alone, so a
        // "BUTTON" with style 0 gets 0x50000000 and no tab stop, whereas PUSHBUTTON would get
        // 0x50010000.
        if (IsKeyword(keyword, "CONTROL")) {
            Next();
            TextOrNumber(item);
            Comma("the control ID");
            item.id = ControlId(d);
            Comma("the class name");
            item.className = ClassName();
            Comma("the style");
            item.style = Style(kWsChild | kWsVisible);
            Comma("x");
            item.x = Coordinate("x");
            Comma("y");
            item.y = Coordinate("y");
            Comma("the width");
            item.cx = Coordinate("width");
            Comma("the height");
            item.cy = Coordinate("height");
            OptionalExStyle(d, item);
            d.items.push_back(std::move(item));
            return;
        }
        const ControlKind* kind = nullptr;
        // Keywords in the table are unique, so at most one row matches and the loop needs no early
        // exit.
        for (const ControlKind& k : kControlKinds) {
            if (IsKeyword(keyword, k.keyword))
                kind = &k;
        }
        if (!kind)
            Fail("expected a control statement or END but found " + Describe(keyword));
        Next();
        item.className = kind->className;
        const std::uint32_t initial = kWsChild | kWsVisible | kind->defaultStyle;
        // Set now because the style operand may be absent. If it is present, it is applied to the
        // same initial bits further down, so NOT can remove an implied one.
        item.style = initial;
        if (kind->form == Form::Text) {
            item.text = String("the control's text");
            Comma("the control ID");
        } else if (kind->form == Form::Icon) {
            TextOrNumber(item);
            Comma("the control ID");
        }
        item.id = ControlId(d);
        Comma("x");
        item.x = Coordinate("x");
        Comma("y");
        item.y = Coordinate("y");
        // An ICON may stop after its position, which leaves the width and height at 0. Once a
        // width is given, the height is required.
        if (kind->form == Form::Icon && !AtPunct(",")) {
            d.items.push_back(std::move(item));
            return;
        }
        Comma("the width");
        item.cx = Coordinate("width");
        Comma("the height");
        item.cy = Coordinate("height");
        if (AtPunct(",")) {
            Next();
            item.style = Style(initial);
            OptionalExStyle(d, item);
        }
        d.items.push_back(std::move(item));
    }

    void OptionalExStyle(const Dialog& d, ControlItem& item)
    {
        // Called right after the last required operand or the style. Absence of a comma means
        // there is no extended style, and it stays 0.
        if (!AtPunct(","))
            return;
        Next();
        item.exStyle = Style(0);
        // Only controls of a DIALOGEX may carry a help ID, which is read and dropped. In a plain
        // DIALOG the same value is refused below as one too many.
        if (d.extended && AtPunct(",")) {
            Next();
            Number(); // help ID
        }
        if (AtPunct(","))
            Fail("too many values for this control");
    }

    // A quoted name may be any class, while a bare word must be one of the predefined ones, so a
    // misspelt keyword stops the build. Both button and "Button" become BUTTON; a quoted custom
    // name keeps its case.
    std::string ClassName()
    {
        const Token& t = Peek();
        std::string name;
        if (t.kind == TokenKind::String) {
            name = t.text;
        } else if (t.kind == TokenKind::Identifier) {
            name = t.text;
            const std::string upper = Upper(name);
            if (std::none_of(std::begin(kPredefinedClasses), std::end(kPredefinedClasses),
                             [&](const char* c) { return upper == c; }))
                Fail("unknown window class '" + name + "' (put a custom class name in quotes)");
        } else {
            Fail("expected the window class name but found " + Describe(t));
        }
        if (name.empty())
            Fail("the window class name is empty");
        Next();
        // The predefined classes are spelt in capitals whatever the script wrote.
        const std::string upper = Upper(name);
        for (const char* c : kPredefinedClasses) {
            if (upper == c)
                return upper;
        }
        return name;
    }

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
    // A copy, unlike the members around it, so it does not depend on the lifetime of the
    // preprocessor.
    std::string m_folder;
    const Options& m_options;
    Script& m_script;
};

} // namespace

// Runs the whole pipeline: the preprocessor yields one token stream, the parser fills the Script
// from it, and the dependency lists are then merged. Any error leaves as an exception.
Script CompileScript(const std::string& path, const Options& options)
{
    detail::Preprocessor preprocessor(options);
    const std::vector<Token> tokens = preprocessor.Run(path);
    Script script;
    Parser parser(tokens, preprocessor.MainFolder(), options, script);
    parser.Run();
    // Puts the script and headers ahead of the pictures and keeps the first mention of each path.
    // A bitmap file used under two IDs is thus listed once. Paths are compared as plain text.
    std::vector<std::string> files = preprocessor.Files();
    files.insert(files.end(), script.dependencies.begin(), script.dependencies.end());
    script.dependencies.clear();
    for (const std::string& f : files) {
        if (std::find(script.dependencies.begin(), script.dependencies.end(), f) == script.dependencies.end())
            script.dependencies.push_back(f);
    }
    return script;
}

} // namespace quillane::rc
