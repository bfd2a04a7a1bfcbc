#pragma once
// Runs the command-line programs of the content pipeline (espeak-ng, sox, ffmpeg, rsvg-convert)
// without a shell, so that the words to say are never parsed as shell syntax.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::bundle {

// Runs `args[0]` found on PATH with the rest as its arguments; its error output goes to
// `errorFile` and its output to `outputFile` (each /dev/null when empty). Returns the exit
// status, or -1 when the program could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& errorFile = {},
               const std::filesystem::path& outputFile = {});

}  // namespace velto::bundle
