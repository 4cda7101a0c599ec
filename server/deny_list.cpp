#include "server/deny_list.h"

#include <fstream>
#include <sstream>

namespace {

// The operator's file, but bounded all the same.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxWordBytes = 64;

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

bool DenyList::load(const std::string& path, std::string& error) {
    auto words = std::make_shared<std::vector<std::string>>();
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read the deny-list " + path;
            return false;
        }
        std::string text(kMaxFileBytes + 1, '\0');
        in.read(&text[0], std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
        if (text.size() > kMaxFileBytes) {
            error = "the deny-list " + path + " is over 1 MiB";
            return false;
        }
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') continue;
            std::string word = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            if (word.size() > kMaxWordBytes) {
                error = path + ":" + std::to_string(number) + ": a word over 64 bytes";
                return false;
            }
            words->push_back(lower(word));
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    words_ = std::move(words);
    return true;
}

bool DenyList::denies(const std::string& name) const {
    std::shared_ptr<const std::vector<std::string>> words;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        words = words_;
    }
    const std::string low = lower(name);
    for (const std::string& w : *words)
        if (low.find(w) != std::string::npos) return true;
    return false;
}

size_t DenyList::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return words_->size();
}
