/*
 * Turns the settings into a fixed 16-byte record and back, and carries that record to and from the
 * data file. Loading checks the file's size, then Decode takes over each field that passes its own
 * test and leaves the default elsewhere. Encode and Decode must agree on the offsets.
 */
#include "lab/LabSettings.h"

#include "lab/LevelRun.h"

#include "platform/Exceptions.h"
#include "platform/RecordBytes.h"

TBytes TLabSettings::Encode() const
{
    TBytes record(Size, 0);
    RecordBytes::PutI16(record, 0, CurrentVersion);
    record[2] = MaskingVariant ? 1 : 0;
    RecordBytes::PutI16(record, 4, ChallengeTrials);
    RecordBytes::PutI16(record, 6, BestLevel);
    record[8] = Sounds ? 0 : 1;
    return record;
}

TLabSettings TLabSettings::Decode(const TBytes& Record)
{
    TLabSettings s;
    // The size is tested first, so that a short record is not read past its end.
    if (Record.size() != Size || RecordBytes::GetI16(Record, 0) != CurrentVersion)
        return s;
    s.MaskingVariant = Record[2] == 1;
    const int16_t trials = RecordBytes::GetI16(Record, 4);
    if (trials >= 1 && trials <= MostTrials)
        s.ChallengeTrials = trials;
    const int16_t best = RecordBytes::GetI16(Record, 6);
    // A stored 0 or 17 falls outside 4 to 16 and leaves BestLevel at 0.
    if (best >= TLevelRun::FirstLevel && best <= TLevelRun::TopLevel)
        s.BestLevel = best;
    s.Sounds = Record[8] != 1;
    return s;
}

TLabSettings LoadLabSettings()
{
    const String path = DataFilePath(LabSettingsFileName);
    try {
        if (!FileExists(path) || FileSizeOf(path) != static_cast<int64_t>(TLabSettings::Size))
            return {};
        return TLabSettings::Decode(ReadRecord(path, TLabSettings::Size));
    } catch (const EInOutError&) {
        return {};
    }
}

void StoreLabSettings(const TLabSettings& Settings)
{
    WriteRecord(DataFilePath(LabSettingsFileName), Settings.Encode());
}
