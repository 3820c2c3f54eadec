/*
 * Creates and removes scratch folders, and moves whole files to and from strings in binary mode,
 * so bytes stay unchanged.
 */
#include "scratch_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

ScratchDir::ScratchDir(const std::string& stem)
{
    std::string name = "/tmp/" + stem + "-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place.
    if (!mkdtemp(name.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    path = name;
}

ScratchDir::~ScratchDir()
{
    // Taking an error code keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing first lets a late write error show in the result.
    return bool(out.flush());
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "", "b": no extra line at the end.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
