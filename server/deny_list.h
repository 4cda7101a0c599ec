#pragma once
// Words a name may not contain, read from an operator's file: one word a
// line, case-insensitive, blank lines and lines starting with '#' skipped.
// Read again on SIGHUP; requests see either the old list or the new one.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DenyList {
public:
    // Reads `path`; on a fault keeps the list it had and returns false with
    // `error` saying why. An empty path is an empty list.
    bool load(const std::string& path, std::string& error);
    // True when the name holds a listed word.
    bool denies(const std::string& name) const;
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<std::string>> words_ = std::make_shared<std::vector<std::string>>();
};
