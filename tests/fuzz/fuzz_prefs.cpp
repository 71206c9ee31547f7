// fuzz_prefs.cpp -- a preference store file opened, read, changed and written back.
#include "platform/core/Prefs.h"
#include "tests/fuzz/FuzzUtil.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::string path = fuzz::WriteInput("prefs.json", data, size);
    Prefs::Open(path);
    (void)Prefs::GetInt("Difficulty");
    (void)Prefs::GetFloat("Sensitivity");
    (void)Prefs::GetString("Language");
    Prefs::SetInt("fuzz", static_cast<int32_t>(size));
    Prefs::Flush();
    Prefs::Open(path);  // what was written must load again
    Prefs::Open((fuzz::TempFolder() / "idle.json").string());
    for (const auto& e : std::filesystem::directory_iterator(fuzz::TempFolder()))
        if (e.path().filename().string().starts_with("prefs.json.corrupt-")) std::filesystem::remove(e.path());
    return 0;
}
