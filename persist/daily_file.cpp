#include "persist/daily_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "persist/daily_format.h"
#include "persist/save.h"

namespace {
// Set when the file on disk holds days this run could not read.
bool dailyBlocked = false;
}  // namespace

std::string dailyFilePath() { return saveDirectory() + "daily.txt"; }

std::vector<DailyDay> loadDailyFile()
{
    dailyBlocked = false;
    const std::string path = dailyFilePath();
    std::string bytes;
    int error = 0;
    // Read past the reader's bound, so that a damaged copy holds the file whole.
    const ReadOutcome outcome = readSmallFile(path, 4 * kMaxDailyFileBytes, bytes, error);
    if (outcome == ReadOutcome::Missing) return {};
    if (outcome == ReadOutcome::Unreadable || outcome == ReadOutcome::Untrusted) {
        dailyBlocked = true;
        std::fprintf(stderr, "Quarv: cannot read %s (%s); daily games are played but not kept this run\n",
                     path.c_str(), outcome == ReadOutcome::Untrusted ? "a link another user made"
                                                                     : std::strerror(error ? error : EIO));
        return {};
    }
    const DailyFile file = readDailyFile(bytes);
    if (file.damaged.empty() && !file.cut && outcome == ReadOutcome::Read) return file.entries;
    const std::string copy = path + ".damaged";
    if (outcome == ReadOutcome::Read && writeFileSafely(copy, bytes)) {
        std::fprintf(stderr, "Quarv: %s was damaged; the days that could be read are kept, and the file as it was is in %s\n",
                     path.c_str(), copy.c_str());
        // The file is rewritten with what was read at the next change.
    } else {
        dailyBlocked = true;
        std::fprintf(stderr,
                     "Quarv: %s was damaged and could not be copied whole to %s; the days that could be read "
                     "are kept, and nothing is written over the file this run\n",
                     path.c_str(), copy.c_str());
    }
    return file.entries;
}

bool writeDailyFile(const std::vector<DailyDay>& days)
{
    if (dailyBlocked) return false;
    return writeFileSafely(dailyFilePath(), dailyFileText(days));
}
