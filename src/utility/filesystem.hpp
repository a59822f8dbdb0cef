#pragma once

#include "utility/enums.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Every file is named by a root and a UTF-8 path with "/" separators relative to it.
// Expected failures (missing files, unwritable folders) are logged and answered with
// an empty result or false; file-system errors never escape these functions.
namespace Corvale::filesystem {

std::filesystem::path resolve(PathRoot root, std::string_view path);
bool is_file(PathRoot root, std::string_view path);
bool is_directory(PathRoot root, std::string_view path);
std::vector<std::string> list_files(PathRoot root, std::string_view path);
std::vector<std::string> list_directories(PathRoot root, std::string_view path);
std::string read_text(PathRoot root, std::string_view path);
std::vector<std::string> read_lines(PathRoot root, std::string_view path);
// Writes through a temporary file renamed over the old one, so a failed write never
// leaves a half-written file behind.
bool write_text(PathRoot root, std::string_view path, std::string_view text);
bool write_lines(PathRoot root, std::string_view path, const std::vector<std::string>& lines);
void backup(PathRoot root, std::string_view path);

// The UTF-8 text of a path, as the program keeps paths.
std::string to_utf8(const std::filesystem::path& path);
// The per-user save folder (appdata root), or empty when no home folder is known.
std::string save_folder();
// Forgets the cached base folders; tests point HOME and XDG_* elsewhere between cases.
void reset_cached_roots();

}  // namespace Corvale::filesystem
