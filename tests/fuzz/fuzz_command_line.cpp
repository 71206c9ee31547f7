// fuzz_command_line.cpp -- the command line, one argument a line.
#include "app/CommandLine.h"
#include "tests/fuzz/FuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string_view text = fuzz::Text(data, size);
    while (!text.empty()) {
        size_t nl = text.find('\n');
        // On the last line nl is npos and substr takes all that is left. "a\n\nb" gives "a", ""
        // and "b", while a trailing newline adds no empty argument.
        args.emplace_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    (void)app::ParseCommandLine(args);
    return 0;
}
