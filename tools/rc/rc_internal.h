// rc_internal.h - tokens, the preprocessor and the expression reader shared by
// the parts of the resource compiler.
#pragma once

#include "rc_compiler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillane::rc::detail {

enum class TokenKind
{
    Identifier,
    Number,
    String,
    Punct,
    End,
};

struct Token
{
    TokenKind kind = TokenKind::End;
    std::string text;         // identifier or punctuation as written; decoded bytes for strings
    std::uint32_t number = 0; // value of a number
    SourceLocation where;
};

// Splits one logical line into tokens. Strings are decoded ("" and backslash
// escapes). Throws CompileError on a malformed number or an unterminated string.
std::vector<Token> Tokenize(const std::string& line, const SourceLocation& where);

// Case-insensitive keyword test on an identifier token.
bool IsKeyword(const Token& token, const char* keyword);

// Reads the script and its headers into one token stream.
class Preprocessor
{
public:
    explicit Preprocessor(const Options& options);

    std::vector<Token> Run(const std::string& path);

    // Every file read, in the order first read.
    const std::vector<std::string>& Files() const { return m_files; }

    const std::string& MainFolder() const { return m_mainFolder; }

private:
    struct Macro
    {
        bool functionLike = false;
        std::vector<Token> body;
    };
    struct Condition
    {
        bool active;       // this branch's lines are read
        bool taken;        // some branch of this #if was already taken
        bool parentActive; // the enclosing block is read
        bool sawElse;
        SourceLocation where;
    };

    void ReadFile(const std::string& path, const SourceLocation* includedFrom, int depth, std::vector<Token>& out);
    void Directive(const std::string& text, const SourceLocation& where, const std::string& folder, int depth,
                   std::vector<Condition>& conditions, std::vector<Token>& out);
    void Expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active,
                const SourceLocation& where) const;
    bool EvaluateCondition(const std::vector<Token>& tokens, const SourceLocation& where) const;
    std::string FindInclude(const std::string& name, bool quoted, const std::string& folder,
                            const SourceLocation& where) const;

    Options m_options;
    std::string m_mainFolder;
    std::map<std::string, Macro> m_macros;
    std::set<std::string> m_onceFiles;
    std::vector<std::string> m_files;
};

// Reads integer expressions from a token range. Names are resolved through
// lookup; a name lookup does not know is an error unless unknownIsZero (as in
// #if). With allowLogical the C comparison and logical operators are read.
class ExpressionReader
{
public:
    using Lookup = std::function<std::optional<std::uint32_t>(const Token&)>;

    ExpressionReader(const std::vector<Token>& tokens, std::size_t& pos, Lookup lookup, bool unknownIsZero,
                     bool allowLogical);

    std::uint32_t Read();

    // A style: terms joined by '|', each either a value that is set or
    // "NOT value" that is cleared, applied left to right to initial.
    std::uint32_t ReadStyle(std::uint32_t initial);

private:
    const Token& Peek() const;
    bool PeekPunct(const char* punct) const;
    [[noreturn]] void Fail(const std::string& message) const;

    std::uint32_t LogicalOr();
    std::uint32_t LogicalAnd();
    std::uint32_t BitOr();
    std::uint32_t BitXor();
    std::uint32_t BitAnd();
    std::uint32_t Equality();
    std::uint32_t Relational();
    std::uint32_t Shift();
    std::uint32_t Additive();
    std::uint32_t Multiplicative();
    std::uint32_t Unary();
    std::uint32_t Primary();

    const std::vector<Token>& m_tokens;
    std::size_t& m_pos;
    Lookup m_lookup;
    bool m_unknownIsZero;
    bool m_allowLogical;
};

std::string Describe(const Token& token);

} // namespace quillane::rc::detail
