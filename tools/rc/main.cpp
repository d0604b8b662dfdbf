// quillane_rc - compiles a resource script into a C++ source file.
//
//   quillane_rc [-I DIR]... [--name NAME] [--symbol SYMBOL] [--depfile FILE]
//               INPUT.rc OUTPUT.cpp
//
// The output registers the script's dialogs, strings, bitmaps, icons and PNG
// pictures with the window platform when the program that compiles it in
// starts. NAME names the module (default: the script's file name without
// extension). With
// SYMBOL the module is instead a global constant of that name, registered by
// the program itself. FILE receives the make-style list of every file the
// script read.
#include "rc_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: quillane_rc [-I DIR]... [--name NAME] [--symbol SYMBOL] [--depfile FILE] "
                 "INPUT.rc OUTPUT.cpp\n";
    return 2;
}

// Writes through a temporary file, so that a failed run never leaves half a file behind.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool IsIdentifier(const std::string& s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

int main(int argc, char** argv)
{
    quillane::rc::Options options;
    std::string name;
    std::string symbol;
    std::string depfile;
    std::string input;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-I" && i + 1 < argc) {
            options.includeDirs.push_back(argv[++i]);
        } else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) {
            options.includeDirs.push_back(arg.substr(2));
        } else if (arg == "--name" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "--symbol" && i + 1 < argc) {
            symbol = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty())
        return Usage();
    if (name.empty())
        name = std::filesystem::path(input).stem().string();
    if (!symbol.empty() && !IsIdentifier(symbol)) {
        std::cerr << "quillane_rc: '" << symbol << "' is not a C++ identifier\n";
        return 2;
    }

    try {
        const quillane::rc::Script script = quillane::rc::CompileScript(input, options);
        std::ostringstream source;
        quillane::rc::WriteSource(script, name, source, symbol);
        if (!WriteFile(output, source.str())) {
            std::cerr << output << ": cannot write the output\n";
            return 1;
        }
        if (!depfile.empty()) {
            std::ostringstream deps;
            quillane::rc::WriteDepfile(script, output, deps);
            if (!WriteFile(depfile, deps.str())) {
                std::cerr << depfile << ": cannot write the dependency file\n";
                return 1;
            }
        }
    } catch (const quillane::rc::CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << input << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
