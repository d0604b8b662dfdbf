// rc_compiler.h - the resource compiler behind quillane_rc.
//
// A resource script is read in two steps. The preprocessor reads the script
// and the headers it includes (#include, #define, #undef, #if/#ifdef/#ifndef/
// #elif/#else/#endif, #pragma ignored), strips comments and expands object-like
// macros into a token stream that remembers each token's file and line. The
// parser then reads the statements: DIALOG and DIALOGEX templates, STRINGTABLE,
// BITMAP and ICON files, PNG files (the custom resource type that resource
// editors write for PNG pictures) and top-level LANGUAGE. Numbers are evaluated as
// 32-bit values; names that no #define gives come from a built-in table of the
// standard window, dialog and control style constants.
//
// Everything the compiler cannot read stops it with a CompileError whose
// message starts with "file:line: ".
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillane::rc {

struct SourceLocation
{
    std::string file;
    int line = 0;
};

class CompileError : public std::runtime_error
{
public:
    explicit CompileError(const std::string& message)
        : std::runtime_error(message)
    {}
    CompileError(const SourceLocation& where, const std::string& message);
};

// One control of a dialog template. Coordinates are dialog units.
struct ControlItem
{
    std::string className;               // "BUTTON", "STATIC", ... or a custom class as written
    std::string text;                    // UTF-8, empty when textId is set
    std::optional<std::uint16_t> textId; // resource number as the text (ICON controls)
    std::int32_t id = 0;                 // -1 for IDC_STATIC
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    SourceLocation where;
};

struct Dialog
{
    std::uint16_t id = 0;
    bool extended = false; // DIALOGEX
    std::string caption;   // UTF-8
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool hasFont = false;
    std::uint16_t pointSize = 0;
    std::string faceName;
    std::uint16_t weight = 400; // FW_NORMAL unless FONT says otherwise
    std::uint8_t italic = 0;
    std::uint8_t charset = 1;       // DEFAULT_CHARSET unless FONT says otherwise
    std::vector<ControlItem> items; // in template (tab) order
    SourceLocation where;
};

struct StringEntry
{
    std::uint16_t id = 0;
    std::string text; // UTF-8
    SourceLocation where;
};

// A BITMAP, ICON or PNG statement: the file's bytes, read when the script is
// compiled.
struct FileResource
{
    std::uint16_t id = 0;
    std::string path; // as resolved against the script's folder
    std::vector<std::uint8_t> bytes;
    SourceLocation where;
};

struct Script
{
    std::vector<Dialog> dialogs;           // sorted by id
    std::vector<StringEntry> strings;      // sorted by id
    std::vector<FileResource> bitmaps;     // sorted by id
    std::vector<FileResource> icons;       // sorted by id
    std::vector<FileResource> pngs;        // sorted by id
    std::vector<std::string> dependencies; // every file read: the script, headers, pictures
};

struct Options
{
    std::vector<std::string> includeDirs; // searched after the including file's folder
};

// Reads and compiles the script at path. Throws CompileError.
Script CompileScript(const std::string& path, const Options& options = {});

// Writes the C++ source that registers the script's resources with the
// window platform's resource registry when the program starts. With a
// symbol, it instead defines the module as a global constant of that name and
// leaves its registration to the program.
void WriteSource(const Script& script, const std::string& moduleName, std::ostream& out,
                 const std::string& symbol = {});

// Writes a make-style dependency file: "target: dependency ...".
void WriteDepfile(const Script& script, const std::string& target, std::ostream& out);

// The built-in value of a standard constant name (WS_CHILD, SS_ICON, IDOK, ...).
std::optional<std::uint32_t> BuiltinConstant(const std::string& name);

} // namespace quillane::rc
