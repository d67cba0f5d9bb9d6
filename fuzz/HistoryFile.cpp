// The history file History.db holding any bytes: the opener either uses it as a history
// (and the round is added to it), or sets it aside unchanged and starts a new one, or
// refuses a later layout without touching it. A round is kept in every case but the last.
#include "FuzzSupport.h"

#include "history/History.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UseFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EmptyFuzzFolder();
    PutFile(HistoryFileName, Data, Size);

    std::vector<String> told;
    THistory history([] { return ProgramFolder() + HistoryFileName; }, [&told](const String& text) { told.push_back(text); });
    THistoryRow row;
    row.StartedUtcMs = 1765790000000;
    row.CardCount = 7;
    row.ShownMs = 1234;
    row.ClickMs = {300, 700, 1500};
    row.RightClicks = 2;
    history.Append(row);
    const bool kept = history.Flush();
    history.Store();   // what the writer had to tell, told here

    String aside;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder()))
        if ((entry.path().filename().string().starts_with("History-damaged-") ||
             entry.path().filename().string().starts_with("History-foreign-")) &&
            entry.path().extension() == ".db")
            aside = entry.path().string();
    if (!kept) {
        // Only a later layout is refused; it stays as it was.
        FUZZ_REQUIRE(told.size() == 1 && told[0].find("新しい版") != String::npos);
        FUZZ_REQUIRE(aside.empty() && FileBytes(HistoryFileName) == TBytes(Data, Data + Size));
        return 0;
    }
    FUZZ_REQUIRE(told.size() == (aside.empty() ? 0u : 1u));
    if (!aside.empty()) {
        std::ifstream in(aside, std::ios::binary);
        FUZZ_REQUIRE(TBytes(std::istreambuf_iterator<char>(in), {}) == TBytes(Data, Data + Size));
    }
    // Damage that the append did not meet shows when the whole file is read: then it too
    // is set aside, and the new history is empty.
    std::vector<THistoryRow> rows;
    const bool read = history.Use([&rows](THistoryStore& store) { rows = store.Rows(); });
    FUZZ_REQUIRE(read);
    if (told.size() == (aside.empty() ? 1u : 2u)) {
        FUZZ_REQUIRE(told.back().find("壊れていた") != String::npos);
        return 0;
    }
    FUZZ_REQUIRE(!rows.empty());
    THistoryRow last = rows.back();
    FUZZ_REQUIRE(last.Id > 0);
    last.Id = 0;
    FUZZ_REQUIRE(last == row);
    return 0;
}
