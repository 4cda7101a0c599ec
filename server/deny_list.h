#pragma once
// Words a name may not contain, read from an operator's file, and words it
// may (an allow file), for the innocent names that hold a denied word
// ("Classic"). One word a line; blank lines and lines starting with '#'
// skipped. Both are matched on a normal form of the name, so that case,
// spaces, punctuation and the common digit-for-letter swaps ("B 4.d") do
// not pass a word. Read again on SIGHUP; requests see either the old lists
// or the new ones.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DenyList {
public:
    // Reads both files; on a fault keeps the lists it had and returns false
    // with `error` saying why. An empty path is an empty list.
    bool load(const std::string& denyPath, const std::string& allowPath, std::string& error);
    // True when the name holds a denied word that no allowed word around
    // it excuses.
    bool denies(const std::string& name) const;
    size_t size() const;
    size_t allowedSize() const;

    // Lower-case letters only: digits and signs that stand for letters
    // become them, everything else goes. '1' and '|' read as 'i' here;
    // `alternative` gives the form where they read as 'l'.
    static std::string normalForm(const std::string& text, bool alternative = false);

private:
    struct Lists {
        std::vector<std::string> denied;   // normal forms
        std::vector<std::string> allowed;  // normal forms
        size_t deniedWords = 0;
        size_t allowedWords = 0;
    };
    bool deniesForm(const Lists& lists, const std::string& form) const;

    mutable std::mutex mutex_;
    std::shared_ptr<const Lists> lists_ = std::make_shared<Lists>();
};
