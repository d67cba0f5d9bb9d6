#pragma once
// Shared by the fuzz targets: a program folder of their own on a memory file system (the
// writes flush to disk, which a fuzzer would otherwise wait on), file bytes, and a check
// whose failure is a finding.
#include "platform/Exceptions.h"
#include "platform/RecordFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// A broken rule is a finding: libFuzzer keeps the input that led to the abort.
#define FUZZ_REQUIRE(Condition)                                                              \
    do {                                                                                     \
        if (!(Condition)) {                                                                  \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #Condition);     \
            std::abort();                                                                    \
        }                                                                                    \
    } while (false)

// Makes a fresh folder the program's own for the life of the fuzzing process.
inline void UseFuzzFolder()
{
    namespace fs = std::filesystem;
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    String pattern = (base / "kvrfuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    static const String folder = pattern;
    SetProgramFolderForTesting(folder);
    std::atexit([] { std::filesystem::remove_all(folder); });
}

// A record decodes from any bytes of at least its size and encodes back to exactly the
// bytes it was read from; shorter input is refused with a range error.
template <class TRecord>
void CheckRoundTrip(const TBytes& Bytes)
{
    try {
        const TRecord record = TRecord::Decode(Bytes);
        FUZZ_REQUIRE(Bytes.size() >= TRecord::Size);
        FUZZ_REQUIRE(record.Encode() == TBytes(Bytes.begin(), Bytes.begin() + TRecord::Size));
    } catch (const ERangeError&) {
        FUZZ_REQUIRE(Bytes.size() < TRecord::Size);
    }
}

// Every file of the program's folder removed: each input starts from an empty folder.
inline void EmptyFuzzFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder()))
        std::filesystem::remove(entry.path());
}

inline void PutFile(const String& Name, const uint8_t* Data, size_t Size)
{
    std::ofstream out(ProgramFolder() + Name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    FUZZ_REQUIRE(out.good());
}

inline TBytes FileBytes(const String& Name)
{
    std::ifstream in(ProgramFolder() + Name, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
}

inline int16_t I16(const TBytes& B, size_t At) { return static_cast<int16_t>(B.at(At) | (B.at(At + 1) << 8)); }
