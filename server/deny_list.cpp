/*
 * Loads operator word lists as normal forms and checks names against them, swapping in both lists
 * together under a mutex. normalForm folds case and common digit and sign substitutions into
 * letters and drops everything else, and each list word is stored in its one or two forms. denies
 * normalises the name both ways and finds a match when a denied form occurs at a place that no
 * allowed form fully covers. Readers copy the shared_ptr under the lock and search without it, so
 * a load during a check does not disturb that check.
 */
#include "server/deny_list.h"

#include <fstream>
#include <sstream>

namespace {

// The operator's file, but bounded all the same.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxWordBytes = 64;

bool readWords(const std::string& what, const std::string& path, std::vector<std::string>& words,
               size_t& count, std::string& error) {
    if (path.empty()) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the " + what + " " + path;
        return false;
    }
    // Reading one byte past the limit tells a file over the limit from one exactly at it; gcount
    // gives the bytes actually read.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(&text[0], std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        error = "the " + what + " " + path + " is over 1 MiB";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // Spaces, tabs and carriage returns are trimmed at both ends, so CRLF files read cleanly;
        // inner spaces stay, and normalForm drops them.
        std::string word = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (word.size() > kMaxWordBytes) {
            error = path + ":" + std::to_string(number) + ": a word over 64 bytes";
            return false;
        }
        // A word of signs alone has no normal form and would match
        // everything.
        std::string form = DenyList::normalForm(word);
        if (form.empty()) {
            error = path + ":" + std::to_string(number) + ": \"" + word + "\" holds no letter";
            return false;
        }
        words.push_back(form);
        // count tallies lines, not forms: a word holding 1 or | is stored twice but counted once.
        ++count;
        std::string other = DenyList::normalForm(word, true);
        if (other != form) words.push_back(other);
    }
    return true;
}

}  // namespace

std::string DenyList::normalForm(const std::string& text, bool alternative) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        switch (c) {
        case '0': c = 'o'; break;
        // 1 and | are the only characters read two ways, as i by default and as l in the
        // alternative form; '!' is always i.
        case '1': case '|': c = alternative ? 'l' : 'i'; break;
        case '!': c = 'i'; break;
        case '3': c = 'e'; break;
        case '4': case '@': c = 'a'; break;
        case '5': case '$': c = 's'; break;
        case '6': c = 'g'; break;
        case '7': case '+': c = 't'; break;
        case '8': c = 'b'; break;
        case '9': c = 'g'; break;
        default: break;
        }
        // Everything that is still not a letter, spaces included, is dropped, so "B a d" and
        // "b-a-d" both give "bad".
        if (c >= 'a' && c <= 'z') out.push_back(c);
    }
    return out;
}

bool DenyList::load(const std::string& denyPath, const std::string& allowPath, std::string& error) {
    // Both files are read into a fresh Lists, so on any error the current lists stay in place.
    auto lists = std::make_shared<Lists>();
    if (!readWords("deny-list", denyPath, lists->denied, lists->deniedWords, error) ||
        !readWords("allow-list", allowPath, lists->allowed, lists->allowedWords, error))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    lists_ = std::move(lists);
    return true;
}

bool DenyList::deniesForm(const Lists& lists, const std::string& form) const {
    for (const std::string& word : lists.denied) {
        // Every occurrence is tried, overlapping ones included, since one may be excused and
        // another not.
        for (size_t at = form.find(word); at != std::string::npos; at = form.find(word, at + 1)) {
            // Excused when an allowed word holds this very occurrence.
            bool excused = false;
            for (const std::string& allowed : lists.allowed) {
                for (size_t a = form.find(allowed); a != std::string::npos && a <= at && !excused;
                     a = form.find(allowed, a + 1))
                    excused = a + allowed.size() >= at + word.size();
                if (excused) break;
            }
            if (!excused) return true;
        }
    }
    return false;
}

bool DenyList::denies(const std::string& name) const {
    std::shared_ptr<const Lists> lists;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lists = lists_;
    }
    // An empty deny list answers at once, without normalising the name.
    if (lists->denied.empty()) return false;
    // Both forms of the name are checked, so a name with a 1 is tested both as i and as l.
    return deniesForm(*lists, normalForm(name)) || deniesForm(*lists, normalForm(name, true));
}

size_t DenyList::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lists_->deniedWords;
}

size_t DenyList::allowedSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lists_->allowedWords;
}
