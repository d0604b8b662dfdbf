// rc_preprocessor.cpp - tokens, the preprocessor and integer expressions.
#include "rc_internal.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file we may read; never throws (an unreadable path is simply not a file).
bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

namespace quillane::rc {

// Prefixes the message with file:line:, a form that editors and build tools commonly recognise.
CompileError::CompileError(const SourceLocation& where, const std::string& message)
    : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": " + message)
{}

namespace detail {

namespace {

bool IsIdentStart(char c)
{
    // The cast is needed because isalpha is undefined for negative char values, which bytes of
    // 0x80 and above can be.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Handles code points up to 0xFFFF, which covers its callers: at most four hex or three octal
// digits. For example, 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns -1 for anything that is not a hex digit. ParseNumber uses it for decimal numbers as well
// and checks the result against the base.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads decimal or 0x digits followed by any mix of L and U suffixes. A leading zero does not
// change the base, so 010 is ten. The whole text must be used up.
std::uint32_t ParseNumber(const std::string& text, const SourceLocation& where)
{
    std::size_t i = 0;
    int base = 10;
    // The text must be longer than two characters, so a bare 0x stays decimal: the zero is read,
    // the x is left over and the number is reported as malformed.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i) {
        const int d = HexValue(text[i]);
        if (d < 0 || d >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Testing after every digit keeps the 64-bit value itself from overflowing, however long
        // the number is.
        if (value > 0xFFFFFFFFull)
            throw CompileError(where, "number '" + text + "' does not fit in 32 bits");
        ++digits;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c != 'l' && c != 'L' && c != 'u' && c != 'U')
            break;
    }
    // In 12ab the digit loop stops at a, since 10 is not below the base; it is not a suffix
    // either, so the index falls short of the end and the number is refused.
    if (digits == 0 || i != text.size())
        throw CompileError(where, "malformed number '" + text + "'");
    return static_cast<std::uint32_t>(value);
}

// Decodes a string that starts at line[pos] == '"'; leaves pos after the closing quote.
// Escapes name characters: \x takes up to two hex digits in a plain string and
// up to four in an L"" string.
std::string ReadString(const std::string& line, std::size_t& pos, const SourceLocation& where, bool wide)
{
    std::string out;
    ++pos;
    while (true) {
        if (pos >= line.size())
            throw CompileError(where, "unterminated string");
        const char c = line[pos];
        if (c == '"') {
            // Two quotes in a row stand for one quote character and do not end the string.
            if (pos + 1 < line.size() && line[pos + 1] == '"') {
                out += '"';
                pos += 2;
                continue;
            }
            ++pos;
            return out;
        }
        // A backslash that is the last character of the line has nothing to escape. It is copied,
        // and the next pass reports the unterminated string.
        if (c != '\\' || pos + 1 >= line.size()) {
            out += c;
            ++pos;
            continue;
        }
        const char e = line[pos + 1];
        // Both characters of the escape are skipped up front, so the digit loops below start right
        // after the x or the first octal digit.
        pos += 2;
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'x':
        case 'X': {
            std::uint32_t cp = 0;
            int n = 0;
            // The limit decides where an escape ends. "\x41B" is an A followed by a B in a plain
            // string, but the single character 0x41B in a wide one.
            const int digits = wide ? 4 : 2;
            while (n < digits && pos < line.size() && HexValue(line[pos]) >= 0) {
                cp = cp * 16 + static_cast<std::uint32_t>(HexValue(line[pos]));
                ++pos;
                ++n;
            }
            if (n == 0)
                throw CompileError(where, "\\x escape without hex digits");
            AppendUtf8(out, cp);
            break;
        }
        default:
            // An octal escape takes up to three digits, counting the one already read: \101 is 65,
            // an A. A \0 puts a zero byte into the string, which std::string can hold.
            if (e >= '0' && e <= '7') {
                std::uint32_t cp = static_cast<std::uint32_t>(e - '0');
                int n = 1;
                while (n < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7') {
                    cp = cp * 8 + static_cast<std::uint32_t>(line[pos] - '0');
                    ++pos;
                    ++n;
                }
                AppendUtf8(out, cp);
            } else {
                // Not an escape: keep the backslash, as in "res\picture.bmp".
                out += '\\';
                out += e;
            }
        }
    }
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// With forward slashes only, std::filesystem finds the parent folder correctly on every platform.
std::string NormalizePath(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

} // namespace

// Splits one logical line whose comments are already gone. It adds no End token; Run and
// EvaluateCondition append one before anything parses the list.
std::vector<Token> Tokenize(const std::string& line, const SourceLocation& where)
{
    static const char* const kMultiPunct[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
            continue;
        }
        Token token;
        token.where = where;
        // This test must come before the one for identifiers. Otherwise the L would become a name
        // of its own and the string after it would lose its wide escapes.
        if ((c == 'L' || c == 'l') && pos + 1 < line.size() && line[pos + 1] == '"') {
            ++pos;
            token.kind = TokenKind::String;
            token.text = ReadString(line, pos, where, true);
        } else if (c == '"') {
            token.kind = TokenKind::String;
            token.text = ReadString(line, pos, where, false);
        } else if (IsIdentStart(c)) {
            const std::size_t start = pos;
            while (pos < line.size() && IsIdentChar(line[pos]))
                ++pos;
            token.kind = TokenKind::Identifier;
            token.text = line.substr(start, pos - start);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = pos;
            // Letters are taken along with the digits, so that 0x10UL stays one token and 12abc is
            // reported as a malformed number instead of splitting in two.
            while (pos < line.size() && IsIdentChar(line[pos]))
                ++pos;
            token.kind = TokenKind::Number;
            token.text = line.substr(start, pos - start);
            token.number = ParseNumber(token.text, where);
        } else {
            // Whatever is left becomes a one-character token, even if no statement uses it; the
            // error then comes from the code that tries to read it.
            token.kind = TokenKind::Punct;
            token.text = std::string(1, c);
            // The two-character operators are tried before the single character is accepted, so
            // that a shift is not seen as two comparisons. At the end of the line the comparison
            // covers fewer characters and cannot match.
            for (const char* p : kMultiPunct) {
                if (line.compare(pos, 2, p) == 0) {
                    token.text = p;
                    break;
                }
            }
            pos += token.text.size();
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Ignores the case of the token but not of the keyword, which must be given in capitals. Strings
// never match, so "BEGIN" in quotes is not a BEGIN.
bool IsKeyword(const Token& token, const char* keyword)
{
    if (token.kind != TokenKind::Identifier)
        return false;
    std::size_t i = 0;
    for (; keyword[i] != '\0'; ++i) {
        if (i >= token.text.size() || std::toupper(static_cast<unsigned char>(token.text[i])) != keyword[i])
            return false;
    }
    // The token must end where the keyword does, or any word starting with END would pass for END.
    return i == token.text.size();
}

std::string Describe(const Token& token)
{
    switch (token.kind) {
    case TokenKind::Identifier:
    case TokenKind::Punct:
        return "'" + token.text + "'";
    case TokenKind::Number:
        return "number " + token.text;
    case TokenKind::String:
        return "string \"" + token.text + "\"";
    case TokenKind::End:
        break;
    }
    return "end of file";
}

// ---------------------------------------------------------------------------
// Preprocessor

Preprocessor::Preprocessor(const Options& options)
    : m_options(options)
{}

// Produces the flat token list for the parser: includes inserted in place, macros expanded, and
// one End token last. That token guarantees a list that is never empty, which the clamping in both
// Peek methods relies on.
std::vector<Token> Preprocessor::Run(const std::string& path)
{
    const std::string normalized = NormalizePath(path);
    // Set before reading starts, because FindInclude uses it as the last folder to search.
    m_mainFolder = fs::path(normalized).parent_path().string();
    std::vector<Token> tokens;
    ReadFile(normalized, nullptr, 0, tokens);
    Token end;
    end.kind = TokenKind::End;
    end.where = tokens.empty() ? SourceLocation{normalized, 1} : tokens.back().where;
    tokens.push_back(end);
    return tokens;
}

// Reads one file in four passes: load, join lines, remove comments, then run directives and expand
// the rest. An #include calls back in here through Directive with the same output list, so the
// included tokens land at the point of inclusion.
void Preprocessor::ReadFile(const std::string& path, const SourceLocation* includedFrom, int depth,
                            std::vector<Token>& out)
{
    // The main script has depth 0 and a null includedFrom. The pointer can be used here because
    // any greater depth comes from an #include, which passes its location.
    if (depth > 32)
        throw CompileError(*includedFrom, "#include nests too deeply (an include cycle?)");
    const std::string key = fs::path(path).lexically_normal().string();
    if (m_onceFiles.count(key))
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (includedFrom)
            throw CompileError(*includedFrom, "cannot open '" + path + "'");
        throw CompileError(path + ": cannot open the resource script");
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();
    // Each path is listed once, in the order in which files are first opened, even when a header
    // is included repeatedly.
    if (std::find(m_files.begin(), m_files.end(), path) == m_files.end())
        m_files.push_back(path);

    if (content.size() >= 2 &&
        ((static_cast<unsigned char>(content[0]) == 0xFF && static_cast<unsigned char>(content[1]) == 0xFE) ||
         (static_cast<unsigned char>(content[0]) == 0xFE && static_cast<unsigned char>(content[1]) == 0xFF)))
        throw CompileError(path + ":1: UTF-16 text is not supported; save the file as UTF-8");
    // The UTF-8 mark has to go, or it would stand in front of the first statement and hide a # at
    // the start of the file.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);

    // Physical lines, then logical lines joined at a trailing backslash.
    struct Line
    {
        std::string text;
        int number;
    };
    std::vector<Line> lines;
    {
        std::string current;
        int number = 1;
        int start = 1;
        bool continued = false;
        std::size_t pos = 0;
        // Equality is allowed so that the text after the last newline is handled as a line too,
        // even when it is empty.
        while (pos <= content.size()) {
            std::size_t eol = content.find('\n', pos);
            const bool last = eol == std::string::npos;
            if (last)
                eol = content.size();
            std::string physical = content.substr(pos, eol - pos);
            // The carriage return must be removed before the test for a trailing backslash, or
            // continuations would not be seen in files with CRLF endings.
            if (!physical.empty() && physical.back() == '\r')
                physical.pop_back();
            if (!continued)
                start = number;
            if (!physical.empty() && physical.back() == '\\') {
                physical.pop_back();
                current += physical;
                continued = true;
            } else {
                current += physical;
                lines.push_back({current, start});
                current.clear();
                continued = false;
            }
            ++number;
            if (last)
                break;
            pos = eol + 1;
        }
        // The file ended in a backslash, so the joined text was still waiting for a next line.
        if (continued)
            lines.push_back({current, start});
    }

    // Comments become spaces; a block comment may span lines.
    bool inBlock = false;
    // Remembered only for the message about a comment that is never closed. The state itself lives
    // outside the loop so that a comment can carry on from line to line.
    int blockStart = 0;
    for (Line& line : lines) {
        std::string stripped;
        const std::string& s = line.text;
        std::size_t i = 0;
        while (i < s.size()) {
            if (inBlock) {
                if (s.compare(i, 2, "*/") == 0) {
                    inBlock = false;
                    stripped += ' ';
                    i += 2;
                } else {
                    ++i;
                }
                continue;
            }
            // Lines are already joined, so a // comment that ends in a backslash takes in the next
            // physical line as well.
            if (s.compare(i, 2, "//") == 0)
                break;
            if (s.compare(i, 2, "/*") == 0) {
                inBlock = true;
                blockStart = line.number;
                i += 2;
                continue;
            }
            if (s[i] == '"') {
                // Copy a string whole so that comment markers inside it stay.
                std::size_t j = i + 1;
                // The end of the string is found by the rules ReadString uses: a backslash
                // protects the next character and a doubled quote stays inside. An unterminated
                // string runs to the end of the line and is reported when it is tokenized.
                while (j < s.size()) {
                    if (s[j] == '\\' && j + 1 < s.size()) {
                        j += 2;
                    } else if (s[j] == '"' && j + 1 < s.size() && s[j + 1] == '"') {
                        j += 2;
                    } else if (s[j] == '"') {
                        ++j;
                        break;
                    } else {
                        ++j;
                    }
                }
                stripped.append(s, i, j - i);
                i = j;
                continue;
            }
            stripped += s[i];
            ++i;
        }
        line.text = stripped;
    }

    const std::string folder = fs::path(path).parent_path().string();
    // The stack belongs to this one file, so an #if must be closed where it was opened, and an
    // included file cannot end a condition of its includer.
    std::vector<Condition> conditions;
    for (const Line& line : lines) {
        const SourceLocation where{path, line.number};
        const std::string text = Trim(line.text);
        // Directive lines are passed on even in a skipped block, because nested conditions have to
        // be counted there. Spaces after the # are allowed.
        if (!text.empty() && text[0] == '#') {
            Directive(Trim(text.substr(1)), where, folder, depth, conditions, out);
            continue;
        }
        // Skipped lines are not tokenized, so a malformed number or an open string in them is no
        // error.
        if (!conditions.empty() && !conditions.back().active)
            continue;
        // Starts empty for each line. Lines are expanded in order, so a macro affects only the
        // text after its #define.
        std::set<std::string> active;
        Expand(Tokenize(line.text, where), out, active, where);
    }
    // Checked before the conditions because an open comment may have swallowed the #endif; the
    // comment is then the real cause.
    if (inBlock)
        throw CompileError(SourceLocation{path, blockStart}, "unterminated comment");
    if (!conditions.empty())
        throw CompileError(conditions.back().where, "#if without #endif");
}

// Conditional directives come first and run even in skipped text, to keep the nesting right. The
// others take effect only in active text.
void Preprocessor::Directive(const std::string& text, const SourceLocation& where, const std::string& folder, int depth,
                             std::vector<Condition>& conditions, std::vector<Token>& out)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsIdentChar(text[pos]))
        ++pos;
    const std::string name = text.substr(0, pos);
    const std::string rest = Trim(text.substr(pos));
    const bool active = conditions.empty() || conditions.back().active;

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Inside a skipped block the expression is not evaluated, so it may contain anything. The
        // entry is still pushed so that its #endif has something to close.
        bool value = false;
        if (active) {
            if (name == "if") {
                value = EvaluateCondition(Tokenize(rest, where), where);
            } else {
                const std::vector<Token> tokens = Tokenize(rest, where);
                if (tokens.size() != 1 || tokens[0].kind != TokenKind::Identifier)
                    throw CompileError(where, "#" + name + " needs one macro name");
                value = m_macros.count(tokens[0].text) != 0;
                if (name == "ifndef")
                    value = !value;
            }
        }
        // The values are active, taken, parentActive, sawElse and where. For #if 0, #elif 1, #else
        // the first branch is off with taken false, the #elif turns both on, and the #else is off
        // because a branch was taken.
        conditions.push_back({active && value, value, active, false, where});
        return;
    }
    if (name == "elif") {
        if (conditions.empty())
            throw CompileError(where, "#elif without #if");
        Condition& c = conditions.back();
        if (c.sawElse)
            throw CompileError(where, "#elif after #else");
        // The expression is read only if this branch could still be chosen; after a taken branch
        // it is ignored.
        if (c.parentActive && !c.taken) {
            const bool value = EvaluateCondition(Tokenize(rest, where), where);
            c.active = value;
            c.taken = value;
        } else {
            c.active = false;
        }
        return;
    }
    if (name == "else") {
        if (conditions.empty())
            throw CompileError(where, "#else without #if");
        Condition& c = conditions.back();
        if (c.sawElse)
            throw CompileError(where, "second #else");
        c.sawElse = true;
        // On only if the surrounding text is active and no earlier branch was. If the parent is
        // skipped, every branch stays off.
        c.active = c.parentActive && !c.taken;
        c.taken = true;
        return;
    }
    if (name == "endif") {
        if (conditions.empty())
            throw CompileError(where, "#endif without #if");
        // The enclosing condition is now on top again, and its own active flag applies once more.
        conditions.pop_back();
        return;
    }
    // From here on skipped text has no effect: an #error or an unknown directive inside it passes
    // silently.
    if (!active)
        return;

    if (name == "include") {
        if (rest.size() < 2 || !((rest.front() == '"' && rest.find('"', 1) != std::string::npos) ||
                                 (rest.front() == '<' && rest.find('>') != std::string::npos)))
            throw CompileError(where, "#include needs \"file\" or <file>");
        const bool quoted = rest.front() == '"';
        // The name is cut from the raw text without decoding escapes or expanding macros. For
        // "a.h" the closing quote is at index 4, so three characters are taken from index 1.
        const std::size_t close = rest.find(quoted ? '"' : '>', 1);
        if (!Trim(rest.substr(close + 1)).empty())
            throw CompileError(where, "unexpected text after #include");
        const std::string file = FindInclude(rest.substr(1, close - 1), quoted, folder, where);
        // Macros are held by the preprocessor itself, so definitions made in the included file
        // remain in force afterwards.
        ReadFile(file, &where, depth + 1, out);
        return;
    }
    if (name == "define") {
        std::size_t p = 0;
        while (p < rest.size() && IsIdentChar(rest[p]))
            ++p;
        const std::string macro = rest.substr(0, p);
        if (macro.empty() || !IsIdentStart(macro[0]))
            throw CompileError(where, "#define needs a macro name");
        Macro m;
        // Only a parenthesis directly after the name makes a macro function-like; "#define N (1)"
        // with a space is an ordinary one. A function-like macro counts for #ifdef, but its body
        // is not kept and Expand refuses to use it.
        m.functionLike = p < rest.size() && rest[p] == '(';
        if (!m.functionLike)
            m.body = Tokenize(rest.substr(p), where);
        // The body is stored unexpanded, so names in it are resolved at the place of use. A second
        // definition replaces the first, and an empty body makes the name expand to nothing.
        m_macros[macro] = std::move(m);
        return;
    }
    if (name == "undef") {
        const std::vector<Token> tokens = Tokenize(rest, where);
        if (tokens.size() != 1 || tokens[0].kind != TokenKind::Identifier)
            throw CompileError(where, "#undef needs one macro name");
        // Removing a name that is not defined does nothing.
        m_macros.erase(tokens[0].text);
        return;
    }
    if (name == "pragma") {
        // Takes effect at the next attempt to read this file; the current reading continues to its
        // end.
        if (rest == "once")
            m_onceFiles.insert(fs::path(where.file).lexically_normal().string());
        return; // other pragmas (code pages and the like) do not concern us
    }
    if (name == "error")
        throw CompileError(where, "#error " + rest);
    if (name.empty() && rest.empty())
        return; // a lone '#'
    throw CompileError(where, "unknown directive '#" + name + "'");
}

// Replaces macro names recursively and appends the result to the output. Bodies go in as plain
// tokens without added parentheses: with "#define N 1+2", the text N*3 gives 1+2*3, which is 7.
void Preprocessor::Expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active,
                          const SourceLocation& where) const
{
    for (const Token& token : in) {
        // The set holds the names now being expanded, and such a name is copied as it stands. With
        // A defined as B and B as A, the text A becomes B, then A, and stops there instead of
        // recursing forever.
        if (token.kind == TokenKind::Identifier && !active.count(token.text)) {
            const auto it = m_macros.find(token.text);
            if (it != m_macros.end()) {
                if (it->second.functionLike)
                    throw CompileError(where, "macro '" + token.text + "' takes arguments, which are not supported");
                active.insert(token.text);
                Expand(it->second.body, out, active, where);
                // Removed again so that the same macro can expand a second time later on the line.
                active.erase(token.text);
                continue;
            }
        }
        Token copy = token;
        // Tokens from a macro body take the location of the line that uses the macro, so errors
        // point into the script and not at the #define.
        copy.where = where;
        out.push_back(std::move(copy));
    }
}

// Replaces each use of defined by 1 or 0, expands the macros in what remains, and evaluates the
// result. If expansion came first, the name to be tested would already have been replaced by its
// body.
bool Preprocessor::EvaluateCondition(const std::vector<Token>& tokens, const SourceLocation& where) const
{
    // "defined NAME" and "defined(NAME)" are answered before macros expand.
    std::vector<Token> resolved;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Identifier && tokens[i].text == "defined") {
            std::size_t j = i + 1;
            const bool paren = j < tokens.size() && tokens[j].text == "(" && tokens[j].kind == TokenKind::Punct;
            if (paren)
                ++j;
            if (j >= tokens.size() || tokens[j].kind != TokenKind::Identifier)
                throw CompileError(where, "'defined' needs a macro name");
            Token value;
            value.kind = TokenKind::Number;
            value.number = m_macros.count(tokens[j].text) ? 1 : 0;
            value.text = std::to_string(value.number);
            value.where = where;
            resolved.push_back(value);
            if (paren) {
                ++j;
                if (j >= tokens.size() || tokens[j].text != ")")
                    throw CompileError(where, "missing ')' after 'defined('");
            }
            // The index now stands on the last token of this defined test, and the loop's
            // increment steps past it.
            i = j;
            continue;
        }
        resolved.push_back(tokens[i]);
    }
    std::vector<Token> expanded;
    std::set<std::string> active;
    Expand(resolved, expanded, active, where);
    // This also catches a condition made only of a macro with an empty body.
    if (expanded.empty())
        throw CompileError(where, "#if needs an expression");
    // The reader needs an End token to stop at, and Tokenize does not supply one.
    Token end;
    end.kind = TokenKind::End;
    end.where = where;
    expanded.push_back(end);
    std::size_t pos = 0;
    // The lookup finds nothing and unknown names count as 0, so a name that is not a macro is
    // simply false. Built-in resource constants are therefore not known in #if.
    ExpressionReader reader(
        expanded, pos, [](const Token&) { return std::optional<std::uint32_t>(); }, true, true);
    const std::uint32_t value = reader.Read();
    // The reader stops at the first token it cannot use. In "#if 1 2" it has moved the position to
    // the 2, which is reported here.
    if (expanded[pos].kind != TokenKind::End)
        throw CompileError(where, "unexpected " + Describe(expanded[pos]) + " in #if");
    return value != 0;
}

// Search order: the including file's folder for the quoted form only, then the include folders as
// given, then the main script's folder. The first existing file wins, and an absolute name is not
// searched for.
std::string Preprocessor::FindInclude(const std::string& name, bool quoted, const std::string& folder,
                                      const SourceLocation& where) const
{
    const std::string file = NormalizePath(name);
    std::vector<std::string> dirs;
    if (quoted)
        dirs.push_back(folder);
    for (const std::string& dir : m_options.includeDirs)
        dirs.push_back(dir);
    dirs.push_back(m_mainFolder);
    if (fs::path(file).is_absolute()) {
        if (IsFile(file))
            return file;
    } else {
        for (const std::string& dir : dirs) {
            const fs::path candidate = dir.empty() ? fs::path(file) : fs::path(dir) / file;
            // The normalized path is what ReadFile stores in the file list, so two routes to one
            // header are listed once.
            if (IsFile(candidate))
                return candidate.lexically_normal().string();
        }
    }
    throw CompileError(where, "cannot open include file '" + name + "'");
}

// ---------------------------------------------------------------------------
// Expressions

ExpressionReader::ExpressionReader(const std::vector<Token>& tokens, std::size_t& pos, Lookup lookup,
                                   bool unknownIsZero, bool allowLogical)
    : m_tokens(tokens)
    , m_pos(pos)
    , m_lookup(std::move(lookup))
    , m_unknownIsZero(unknownIsZero)
    , m_allowLogical(allowLogical)
{}

// Clamped like the parser's Peek, so reading past the end keeps returning the last token.
const Token& ExpressionReader::Peek() const
{
    return m_tokens[std::min(m_pos, m_tokens.size() - 1)];
}

// The kind is compared as well, so a quoted string that contains only an operator is not taken for
// one.
bool ExpressionReader::PeekPunct(const char* punct) const
{
    const Token& t = Peek();
    return t.kind == TokenKind::Punct && t.text == punct;
}

void ExpressionReader::Fail(const std::string& message) const
{
    throw CompileError(Peek().where, message);
}

// The entry point, also used for text in parentheses. Each method below handles one level of C's
// operator precedence and calls the next tighter one for its operands. All of them move the
// caller's position, so after the call it stands on the first unread token.
std::uint32_t ExpressionReader::Read()
{
    return m_allowLogical ? LogicalOr() : BitOr();
}

// Applies terms from left to right, so a later term overrides an earlier one. Starting from
// 0x50000000, "NOT 0x10000000 | 0x00800000" first leaves 0x40000000 and then gives 0x40800000.
std::uint32_t ExpressionReader::ReadStyle(std::uint32_t initial)
{
    std::uint32_t value = initial;
    while (true) {
        bool clear = false;
        if (IsKeyword(Peek(), "NOT")) {
            clear = true;
            ++m_pos;
        }
        // Read one level below | so that this loop sees each | itself. With BitOr here, the NOT
        // would take in all the terms after it.
        const std::uint32_t term = BitXor();
        if (clear)
            value &= ~term;
        else
            value |= term;
        if (!PeekPunct("|"))
            return value;
        ++m_pos;
    }
}

// The right side is read even when the left one decides the result, because reading is what moves
// past its tokens. The result is 0 or 1 only if the operator occurs; a lone 5 stays 5.
std::uint32_t ExpressionReader::LogicalOr()
{
    std::uint32_t v = LogicalAnd();
    while (PeekPunct("||")) {
        ++m_pos;
        const std::uint32_t r = LogicalAnd();
        v = (v || r) ? 1 : 0;
    }
    return v;
}

std::uint32_t ExpressionReader::LogicalAnd()
{
    std::uint32_t v = BitOr();
    while (PeekPunct("&&")) {
        ++m_pos;
        const std::uint32_t r = BitOr();
        v = (v && r) ? 1 : 0;
    }
    return v;
}

// With logical operators off this is the top level, so a resource statement's expression ends
// before an || token. As in C, & binds tighter than ^ and ^ tighter than |: 1 | 6 & 3 is 1 | 2,
// which is 3.
std::uint32_t ExpressionReader::BitOr()
{
    std::uint32_t v = BitXor();
    while (PeekPunct("|")) {
        ++m_pos;
        v |= BitXor();
    }
    return v;
}

std::uint32_t ExpressionReader::BitXor()
{
    std::uint32_t v = BitAnd();
    while (PeekPunct("^")) {
        ++m_pos;
        v ^= BitAnd();
    }
    return v;
}

std::uint32_t ExpressionReader::BitAnd()
{
    std::uint32_t v = Equality();
    while (PeekPunct("&")) {
        ++m_pos;
        v &= Equality();
    }
    return v;
}

std::uint32_t ExpressionReader::Equality()
{
    std::uint32_t v = Relational();
    // Outside #if a comparison operator is left unread, and the caller then finds an unexpected
    // token.
    while (m_allowLogical && (PeekPunct("==") || PeekPunct("!="))) {
        const bool equal = Peek().text == "==";
        ++m_pos;
        const std::uint32_t r = Relational();
        // One test serves both operators. For 2 != 3 the values differ and equal is false, so the
        // two sides agree and the result is 1.
        v = ((v == r) == equal) ? 1 : 0;
    }
    return v;
}

std::uint32_t ExpressionReader::Relational()
{
    std::uint32_t v = Shift();
    while (m_allowLogical && (PeekPunct("<") || PeekPunct(">") || PeekPunct("<=") || PeekPunct(">="))) {
        const std::string op = Peek().text;
        ++m_pos;
        // Comparison is signed although values are kept unsigned; otherwise -1, stored as
        // 0xFFFFFFFF, would be greater than 0.
        const auto a = static_cast<std::int32_t>(v);
        const auto b = static_cast<std::int32_t>(Shift());
        const bool r = op == "<" ? a < b : op == ">" ? a > b : op == "<=" ? a <= b : a >= b;
        v = r ? 1 : 0;
    }
    return v;
}

std::uint32_t ExpressionReader::Shift()
{
    std::uint32_t v = Additive();
    while (PeekPunct("<<") || PeekPunct(">>")) {
        const bool left = Peek().text == "<<";
        ++m_pos;
        const std::uint32_t r = Additive();
        // C++ leaves shifts by 32 or more undefined for a 32-bit value, so they give 0 here. A
        // negative count is a huge unsigned number and ends here too. Right shifts fill with
        // zeros.
        if (r >= 32)
            v = 0;
        else
            v = left ? v << r : v >> r;
    }
    return v;
}

std::uint32_t ExpressionReader::Additive()
{
    std::uint32_t v = Multiplicative();
    while (PeekPunct("+") || PeekPunct("-")) {
        const bool plus = Peek().text == "+";
        ++m_pos;
        const std::uint32_t r = Multiplicative();
        // Unsigned arithmetic wraps without undefined behaviour: 2 - 5 gives 0xFFFFFFFD, which
        // Coordinate turns back into -3. The loop groups from the left, so 10 - 4 - 3 is 3.
        v = plus ? v + r : v - r;
    }
    return v;
}

std::uint32_t ExpressionReader::Multiplicative()
{
    std::uint32_t v = Unary();
    while (PeekPunct("*") || PeekPunct("/") || PeekPunct("%")) {
        const char op = Peek().text[0];
        ++m_pos;
        const std::uint32_t r = Unary();
        if (op == '*') {
            v *= r;
        } else {
            // Tested before both / and %, since either would be undefined with a zero divisor.
            if (r == 0)
                Fail("division by zero");
            v = op == '/' ? v / r : v % r;
        }
    }
    return v;
}

// Calls itself for the operand, so prefixes can be stacked, as in -~1. They bind tighter than any
// binary operator: -2 + 5 is 3.
std::uint32_t ExpressionReader::Unary()
{
    if (PeekPunct("-")) {
        ++m_pos;
        // Subtracting from unsigned zero gives the two's complement value, so -1 becomes
        // 0xFFFFFFFF.
        return 0u - Unary();
    }
    if (PeekPunct("+")) {
        ++m_pos;
        return Unary();
    }
    if (PeekPunct("~")) {
        ++m_pos;
        return ~Unary();
    }
    if (PeekPunct("!")) {
        ++m_pos;
        return Unary() == 0 ? 1 : 0;
    }
    return Primary();
}

std::uint32_t ExpressionReader::Primary()
{
    const Token& t = Peek();
    switch (t.kind) {
    case TokenKind::Number:
        ++m_pos;
        return t.number;
    case TokenKind::Identifier: {
        // The lookup comes first, so a known name keeps its value even where unknown names count
        // as zero.
        if (const std::optional<std::uint32_t> v = m_lookup(t)) {
            ++m_pos;
            return *v;
        }
        if (m_unknownIsZero) {
            ++m_pos;
            return 0;
        }
        // ReadStyle consumes a NOT at the start of a term, so one that arrives here is misplaced,
        // for example inside parentheses or in a plain number.
        if (IsKeyword(t, "NOT"))
            Fail("'NOT' may only clear bits of a style");
        Fail("'" + t.text + "' is not defined");
    }
    case TokenKind::Punct:
        if (t.text == "(") {
            ++m_pos;
            // Starts again at the loosest level, so parentheses group a whole expression. This is
            // how NOT (A | B) in a style clears both values.
            const std::uint32_t v = Read();
            if (!PeekPunct(")"))
                Fail("expected ')' but found " + Describe(Peek()));
            ++m_pos;
            return v;
        }
        break;
    case TokenKind::String:
    case TokenKind::End:
        break;
    }
    Fail("expected a number but found " + Describe(t));
}

} // namespace detail
} // namespace quillane::rc
