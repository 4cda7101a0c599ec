/*
 * Supplies the player's key. After the first success it is cached in memory. Otherwise player.key
 * is read with a bound of 65 bytes and checked. When the file is missing or holds no key, a
 * damaged file is renamed aside and 32 bytes from getentropy are hex-encoded. The result is
 * written through a 0600 temporary that is synced and renamed. Every failure returns "" and leaves
 * the cache empty, so the next call tries again.
 */
#include "persist/player_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "persist/save.h"

namespace {
constexpr size_t kKeyBytes = 32;
// Empty until a key has been read or written.
std::string cachedKey;

std::string keyPath() { return saveDirectory() + "player.key"; }

bool writeWhole(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // write may write only part of the text, so the loop resumes from done. A result of zero
        // or less fails.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Through a private temporary, synced, then renamed into place: the key is
// readable by the player alone from its first byte on.
bool writeKey(const std::string& key)
{
    const std::string temporary = keyPath() + ".new";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The fsync comes before the rename, so the renamed file already holds the key.
    const bool written = writeWhole(fd, key + "\n") && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On any failure only the temporary is removed, and player.key stays as it was.
    if (!written || !closed || ::rename(temporary.c_str(), keyPath().c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
}  // namespace

bool isPlayerKeyText(const std::string& text)
{
    std::string key = text;
    // Only one trailing newline is dropped, and uppercase digits fail.
    if (!key.empty() && key.back() == '\n') key.pop_back();
    if (key.size() != 2 * kKeyBytes) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string hexOf(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // The high nibble comes first, so 0xa7 gives "a7".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

std::string playerKey()
{
    if (!cachedKey.empty()) return cachedKey;
    std::string text;
    int error = 0;
    const ReadOutcome outcome = readSmallFile(keyPath(), 2 * kKeyBytes + 1, text, error);
    if (outcome == ReadOutcome::Read && isPlayerKeyText(text)) {
        // The substring drops the final newline.
        cachedKey = text.substr(0, 2 * kKeyBytes);
        return cachedKey;
    }
    // A file that exists but cannot be read is never replaced.
    if (outcome == ReadOutcome::Unreadable || outcome == ReadOutcome::Untrusted) return "";
    if (outcome != ReadOutcome::Missing) {
        // Kept, not overwritten: whoever mends it may still delete its results.
        if (::rename(keyPath().c_str(), (keyPath() + ".damaged").c_str()) != 0) return "";
        std::fprintf(stderr, "Quarv: %s holds no key; it is kept as player.key.damaged and a new one is made\n",
                     keyPath().c_str());
    }
    uint8_t bytes[kKeyBytes];
    if (::getentropy(bytes, sizeof bytes) != 0) return "";
    const std::string key = hexOf(bytes, sizeof bytes);
    if (!writeKey(key)) return "";
    cachedKey = key;
    return cachedKey;
}
