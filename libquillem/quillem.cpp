// The C interface over checker/ and document/: the same objects and the same
// stream as quillem-check, behind an opaque handle.
#include "quillem/quillem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/listed_syllables.h"
#include "checker/suggester.h"
#include "document/personal_dictionary.h"
#include "document/stream_check.h"
#include "document/text_file.h"

namespace fs = std::filesystem;

namespace {

// One message per thread, so it needs no lock. A call that succeeds does not clear it.
thread_local std::string tError;

// Hands the code back so that a caller can store the message and return in one statement.
int Fail(int code, std::string message) {
    tError = std::move(message);
    return code;
}

// What tells that the personal dictionary's file has changed since it was read.
struct FileStamp {
    // The default stamp stands for a file that is not there.
    bool There = false;
    fs::file_time_type Time{};
    std::uintmax_t Size = 0;
    // Compares all three fields, so a rewrite that leaves the time as it was still shows if the
    // size differs.
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Any failure gives the default stamp, never a half-filled one. Two looks at a missing file
// therefore compare equal and cause no reload.
FileStamp StampOf(const fs::path& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.Time = fs::last_write_time(path, error);
    if (error) return {};
    stamp.Size = fs::file_size(path, error);
    if (error) return {};
    stamp.There = true;
    return stamp;
}

// A char8_t string makes fs::path take the bytes as UTF-8 on every platform; from plain char,
// Windows would read them in the system's code page.
fs::path PathFromUtf8(const char* text) {
    const std::string_view bytes(text);
    return fs::path(std::u8string(bytes.begin(), bytes.end()));
}

// Strict UTF-8 to UTF-16; throws DocumentError on an ill-formed sequence.
std::u16string Syllable(const char* text, std::size_t length) {
    return quillem::DecodeUtf8(std::string_view(text, length));
}

// Allocated with malloc because quillem_list_free releases each string with std::free. The one
// byte more is the terminating NUL.
char* CopyUtf8(std::u16string_view text) {
    std::string bytes;
    quillem::AppendUtf8(bytes, text);
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
    return copy;
}

// Every list handed out: freed whole on failure half-way.
char** CopyList(const std::vector<std::u16string>& items) {
    // No corrections are a null list with count 0, which quillem_list_free accepts.
    if (items.empty()) return nullptr;
    // calloc leaves the entries not yet filled null, so when CopyUtf8 throws half-way the whole
    // list can be freed with its full size.
    char** list = static_cast<char**>(std::calloc(items.size(), sizeof(char*)));
    if (list == nullptr) throw std::bad_alloc();
    try {
        for (std::size_t i = 0; i < items.size(); ++i) list[i] = CopyUtf8(items[i]);
    } catch (...) {
        quillem_list_free(list, items.size());
        throw;
    }
    return list;
}

// The lists of findings not handed out (the findings are in a vector).
void FreeCorrections(std::vector<quillem_finding>& found) noexcept {
    for (quillem_finding& f : found) {
        quillem_list_free(f.corrections, f.correction_count);
        // Cleared so that a second pass over the same findings frees nothing twice.
        f.corrections = nullptr;
        f.correction_count = 0;
    }
}

// A run of the text in the caller's units, as RunScanner would cut it.
struct RunAt {
    // Where (line and column) matches a report to its run; Start and Length, in bytes or 16-bit
    // units, are what the finding hands out.
    quillem::TextPlace Where;
    std::size_t Start = 0, Length = 0;
};

}  // namespace

// What stands behind the C handle. The const members are fixed at construction and read without a
// lock; Personal and Stamp are the ones that change later, and PersonalMutex guards both.
struct quillem_checker {
    // Members are initialised in the order of their declaration, not of this list. Strict must
    // stay declared before Engine, whose initialiser reads it to choose between the built-in list
    // and none.
    quillem_checker(unsigned flags, std::optional<fs::path> path, std::size_t suggestions)
        : Context((flags & QUILLEM_CONTEXT) != 0), Strict((flags & QUILLEM_STRICT) != 0),
          SuggestRejected((flags & QUILLEM_NO_MISSPELLING_CORRECTIONS) == 0),
          Suggestions(suggestions == 0 ? 5 : suggestions), PersonalPath(std::move(path)),
          Engine(quillem::BuiltInAutomaton(), quillem::BuiltInCounts(), {},
                 Strict ? nullptr : &quillem::BuiltInList()) {}

    const bool Context;
    const bool Strict;
    const bool SuggestRejected;
    const std::size_t Suggestions;
    const std::optional<fs::path> PersonalPath;  // none: no personal dictionary
    const quillem::CommonUtil Model;
    const quillem::Suggester Engine;
    const quillem::ContextChecker Judge;

    // Held shared by every query, alone by a reload or a change.
    mutable std::shared_mutex PersonalMutex;
    // Stamp below belongs to this content: ReadPersonal sets the two together.
    quillem::PersonalDictionary Personal;
    FileStamp Stamp;

    // Reads the personal dictionary's file; named: the caller's own file,
    // which must be there and readable. Requires PersonalMutex held alone.
    void ReadPersonal(bool named) {
        if (!PersonalPath) return;
        // Taken before the file is loaded. If someone writes the file in between, the kept stamp
        // is the older one and the next Refresh reads again; taken afterwards, it would hide that
        // change.
        const FileStamp stamp = StampOf(*PersonalPath);
        if (!stamp.There && named)
            throw quillem::DocumentError("Cannot open file \"" + PersonalPath->string() + "\". " +
                                         std::strerror(ENOENT));
        try {
            Personal = quillem::PersonalDictionary::Load(*PersonalPath);
        } catch (const quillem::DocumentError&) {
            // As quillem-check: the user's own file, unreadable, leaves the
            // check without it; a named one is the caller's to know about.
            if (named) throw;
            Personal = {};
        }
        // Kept after a failed load too, so an unreadable file is not tried again at every call,
        // only once its stamp has changed.
        Stamp = stamp;
    }
    // Reads the file again when it has changed since (the window, or another
    // checker, wrote it).
    void Refresh() {
        if (!PersonalPath) return;
        const FileStamp stamp = StampOf(*PersonalPath);
        {
            // The common case, an unchanged file, needs only the shared lock, so queries do not
            // hold each other up.
            const std::shared_lock lock(PersonalMutex);
            if (stamp == Stamp) return;
        }
        const std::unique_lock lock(PersonalMutex);
        // A shared lock cannot be turned into an exclusive one, so another thread may have
        // reloaded between the two; the file is looked at afresh. Passing false means that a
        // DocumentError on a later reload empties the dictionary, even a named one, instead of
        // failing the call.
        if (StampOf(*PersonalPath) != Stamp) ReadPersonal(false);
    }

    // Requires PersonalMutex held.
    bool Accepts(std::u16string_view run) const {
        // Personal words count in strict mode too; only the built-in list is left out there.
        return Model.checkfont(run) || (!Strict && quillem::IsBuiltInAccepted(run)) || Personal.Contains(run);
    }

    // Checks runs as quillem-check checks a file. forEach(take) calls
    // take(run, RunAt, afterTsheg) for every run in order. suggestRejected:
    // rejected runs get their suggestions whatever the checker's flags.
    template <class ForEach>
    std::vector<quillem_finding> Check(ForEach&& forEach, bool suggestRejected = false) {
        // Must come before the lock below: Refresh locks the same mutex, which a thread may not
        // lock twice. The shared lock is then held to the end, so the whole text is judged by one
        // state of the dictionary.
        Refresh();
        const std::shared_lock lock(PersonalMutex);
        std::vector<quillem_finding> found;
        std::deque<RunAt> waiting;  // runs added and not yet reported on
        const bool strict = Strict;
        const quillem::PersonalDictionary& personal = Personal;
        // Declared before the stream and so destroyed after it. By then the stream can add no more
        // findings.
        struct Guard {  // frees what was copied when a later step throws
            std::vector<quillem_finding>& found;
            bool keep = false;
            ~Guard() {
                if (!keep) FreeCorrections(found);
            }
        } guard{found};
        // hardware_concurrency may return 0 when the number is unknown, hence at least one thread.
        // The report callback runs with found and waiting by reference, so both must outlive the
        // stream.
        quillem::StreamCheck stream(
            Judge, Engine,
            [&personal, strict](std::u16string_view syllable) {
                return personal.Contains(syllable) || (!strict && quillem::IsBuiltInAccepted(syllable));
            },
            quillem::StreamCheck::Settings{.Suggest = Suggestions,
                                           .Context = Context,
                                           .Threads = std::max(1u, std::thread::hardware_concurrency()),
                                           .SuggestRejected = SuggestRejected || suggestRejected},
            [&](const quillem::StreamReport& report) {
                while (!(waiting.front().Where == report.Where)) waiting.pop_front();
                // The loop above has dropped the runs that got no report. This relies on reports
                // coming in the order the runs were added: with runs 1, 2 and 3 waiting, a report
                // on 2 drops 1, takes 2 and leaves 3.
                const RunAt at = waiting.front();
                waiting.pop_front();
                // Pushed with a null list and count 0 first. If CopyList throws, the guard finds
                // an entry it can free, and no copied list is ever without an owner.
                found.push_back({at.Start, at.Length, report.Context ? QUILLEM_SUSPECT : QUILLEM_MISSPELLING, 0,
                                 nullptr});
                found.back().corrections = CopyList(report.Corrections);
                found.back().correction_count = report.Corrections.size();
            });
        forEach([&](std::u16string_view run, const RunAt& at, bool afterTsheg) {
            // Queued before Add, because a report made during Add must already find its run here.
            waiting.push_back(at);
            stream.Add(run, at.Where, Accepts(run), afterTsheg);
        });
        stream.Finish();
        guard.keep = true;
        return found;
    }
};

namespace {

// Cuts text into runs as RunScanner does (lines at CR LF, CR or LF, the end
// at the first U+0000), over code points given by next(at) -> {value, units}.
template <class Decode>
void ForEachRunOf(std::size_t length, Decode&& decode, auto&& take) {
    // The place kept here counts characters, one column each, while at counts the caller's units.
    // A separator ends the pending run and then moves the place on.
    quillem::TextPlace here;
    std::u16string run;
    RunAt runAt;
    bool runAfterTsheg = false;
    // Counts the characters since the last run. Starting at 2 keeps the first run from counting as
    // after a tsheg: one leading tsheg makes it 3, not 1.
    std::uint64_t gap = 2;
    bool gapTsheg = false, afterCr = false;
    // Hands over the pending run, if there is one. Between two separators the run is empty and
    // nothing happens, so gap goes on counting.
    const auto settle = [&] {
        if (run.empty()) return;
        take(std::u16string_view(run), runAt, runAfterTsheg);
        run.clear();
        gap = 0;
    };
    for (std::size_t at = 0; at < length;) {
        const auto [c, units] = decode(at);
        // The range test must come before the cast: U+10F40 cut to 16 bits would be U+0F40, a
        // Tibetan letter.
        if (c <= 0xFFFF && quillem::IsRunUnit(static_cast<char16_t>(c))) {
            if (run.empty()) {
                runAt = {here, at, 0};
                // True only when exactly one character, a tsheg, lies between this run and the
                // last. A tsheg and a space make gap 2, so the runs are not joined.
                runAfterTsheg = gap == 1 && gapTsheg;
            }
            run.push_back(static_cast<char16_t>(c));
            // Measured in the caller's units: two letters of three bytes each give 3, then 6,
            // while the column moves by 2.
            runAt.Length = at + units - runAt.Start;
            ++here.column;
            afterCr = false;
            at += units;
            continue;
        }
        settle();
        // Comes after settle, so a run that ends right at the U+0000 is still handed over. What
        // follows it is never decoded.
        if (c == 0) return;
        ++gap;
        gapTsheg = c == 0x0F0B;
        // In CR LF the CR starts the new line and the LF changes neither line nor column; an LF
        // alone starts a line itself.
        if (c == U'\r' || (c == U'\n' && !afterCr)) {
            ++here.line;
            here.column = 1;
        } else if (c != U'\n') {
            ++here.column;
        }
        afterCr = c == U'\r';
        at += units;
    }
    // A text that ends in a letter has no separator to settle its last run.
    settle();
}

// units is how far the scan moves on in the caller's text, so a decoder must always give at least
// 1.
struct CodePoint {
    char32_t value;
    std::size_t units;
};

// Turns whatever the body throws into a code and message, so no exception reaches C. bad_alloc
// stands before std::exception, its base, or it would be reported as internal. A DocumentError
// becomes an argument error here; a body that means the dictionary's file must catch it itself.
template <class Body>
int Guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const quillem::DocumentError& error) {
        return Fail(QUILLEM_ERROR_ARGUMENT, error.what());
    } catch (const std::bad_alloc&) {
        return Fail(QUILLEM_ERROR_MEMORY, "Out of memory");
    } catch (const std::exception& error) {
        return Fail(QUILLEM_ERROR_INTERNAL, error.what());
    } catch (...) {
        return Fail(QUILLEM_ERROR_INTERNAL, "Unknown failure");
    }
}

// Takes over the findings with their correction lists. The copy takes only the pointers, so from
// then on the lists belong to the array handed out; if that array cannot be allocated they are
// freed here.
int HandOut(std::vector<quillem_finding> found, quillem_finding** findings, std::size_t* count) {
    *count = found.size();
    *findings = nullptr;
    // No findings is a null array with count 0, which quillem_findings_free accepts.
    if (found.empty()) return QUILLEM_OK;
    auto* copy = static_cast<quillem_finding*>(std::malloc(found.size() * sizeof(quillem_finding)));
    if (copy == nullptr) {
        FreeCorrections(found);
        *count = 0;
        return Fail(QUILLEM_ERROR_MEMORY, "Out of memory");
    }
    std::copy(found.begin(), found.end(), copy);
    *findings = copy;
    return QUILLEM_OK;
}

}  // namespace

extern "C" {

const char* quillem_version(void) { return QUILLEM_VERSION; }

const char* quillem_errmsg(void) { return tError.c_str(); }

int quillem_checker_new(unsigned flags, const char* personal_path, size_t suggestions, quillem_checker** out) {
    return Guarded([&]() -> int {
        if (out == nullptr) return Fail(QUILLEM_ERROR_ARGUMENT, "No place for the checker");
        *out = nullptr;
        // The four known flags make the mask 15, so 16 or any higher bit is refused.
        if ((flags & ~unsigned{QUILLEM_CONTEXT | QUILLEM_STRICT | QUILLEM_NO_PERSONAL |
                               QUILLEM_NO_MISSPELLING_CORRECTIONS}) != 0)
            return Fail(QUILLEM_ERROR_ARGUMENT, "Unknown flags");
        std::optional<fs::path> path;
        // With QUILLEM_NO_PERSONAL a path given is ignored, not refused.
        const bool named = personal_path != nullptr && (flags & QUILLEM_NO_PERSONAL) == 0;
        if (named) {
            path = PathFromUtf8(personal_path);
        } else if ((flags & QUILLEM_NO_PERSONAL) == 0) {
            // An empty default path leaves path unset, and the checker then works as one without a
            // personal dictionary.
            if (fs::path found = quillem::DefaultPersonalDictionaryPath(); !found.empty()) path = std::move(found);
        }
        // Held by a unique_ptr until release, so a failed read of the dictionary frees the checker
        // and *out stays null.
        auto checker = std::make_unique<quillem_checker>(flags, std::move(path), suggestions);
        try {
            // No lock is needed yet, as no other thread can know this checker.
            checker->ReadPersonal(named);
        } catch (const quillem::DocumentError& error) {
            return Fail(QUILLEM_ERROR_FILE, std::string("Personal dictionary: ") + error.what());
        }
        *out = checker.release();
        return QUILLEM_OK;
    });
}

// Deleting null does nothing, so a caller may free its handle after a failed quillem_checker_new.
void quillem_checker_free(quillem_checker* checker) { delete checker; }

int quillem_check_utf8(quillem_checker* checker, const char* text, size_t length, quillem_finding** findings,
                       size_t* count) {
    return Guarded([&]() -> int {
        if (checker == nullptr || findings == nullptr || count == nullptr || (text == nullptr && length > 0))
            return Fail(QUILLEM_ERROR_ARGUMENT, "A null argument");
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        const auto decode = [&](std::size_t at) {
            // Ill-formed input throws in the middle of the check; the findings made so far are
            // freed by the guard, and the caller's findings and count stay untouched.
            const quillem::Utf8Char c = quillem::DecodeUtf8Char(bytes + at, bytes + length);
            if (c.Length <= 0)
                throw quillem::DocumentError("The text is not UTF-8 at byte " + std::to_string(at));
            return CodePoint{c.Value, static_cast<std::size_t>(c.Length)};
        };
        return HandOut(checker->Check([&](auto&& take) { ForEachRunOf(length, decode, take); }), findings, count);
    });
}

int quillem_check_utf16(quillem_checker* checker, const uint16_t* text, size_t length, quillem_finding** findings,
                        size_t* count) {
    return Guarded([&]() -> int {
        if (checker == nullptr || findings == nullptr || count == nullptr || (text == nullptr && length > 0))
            return Fail(QUILLEM_ERROR_ARGUMENT, "A null argument");
        const auto decode = [&](std::size_t at) {
            const char32_t unit = text[at];
            // The length test comes before the look at the next unit. D800 DC00 gives U+10000 in 2
            // units; a surrogate without its partner goes through as a value of its own in 1 unit
            // and merely separates runs.
            if (unit >= 0xD800 && unit < 0xDC00 && at + 1 < length && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000)
                return CodePoint{0x10000 + ((unit - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2};
            return CodePoint{unit, 1};
        };
        return HandOut(checker->Check([&](auto&& take) { ForEachRunOf(length, decode, take); }), findings, count);
    });
}

void quillem_findings_free(quillem_finding* findings, size_t count) {
    if (findings == nullptr) return;
    // The lists go before the array that holds their pointers. count must be the one handed out
    // with it.
    for (std::size_t i = 0; i < count; ++i) quillem_list_free(findings[i].corrections, findings[i].correction_count);
    std::free(findings);
}

int quillem_accepts(quillem_checker* checker, const char* syllable, size_t length, int* accepted) {
    return Guarded([&]() -> int {
        if (checker == nullptr || accepted == nullptr || (syllable == nullptr && length > 0))
            return Fail(QUILLEM_ERROR_ARGUMENT, "A null argument");
        const std::u16string run = Syllable(syllable, length);
        // Before the lock, as in Check, since Refresh locks the same mutex.
        checker->Refresh();
        const std::shared_lock lock(checker->PersonalMutex);
        *accepted = checker->Accepts(run) ? 1 : 0;
        return QUILLEM_OK;
    });
}

int quillem_suggest(quillem_checker* checker, const char* syllable, size_t length, char*** list, size_t* count) {
    return Guarded([&]() -> int {
        if (checker == nullptr || list == nullptr || count == nullptr || (syllable == nullptr && length > 0))
            return Fail(QUILLEM_ERROR_ARGUMENT, "A null argument");
        *list = nullptr;
        *count = 0;
        const std::u16string run = Syllable(syllable, length);
        // Text that is not one syllable is no error: the caller gets OK with an empty list.
        if (run.empty() || !quillem::IsDictionarySyllable(run)) return QUILLEM_OK;
        // The syllable as a text of its own: the same answer as the check's.
        std::vector<quillem_finding> found = checker->Check([&](auto&& take) {
            // The true passed after this lambda asks for corrections even when the checker was
            // made with QUILLEM_NO_MISSPELLING_CORRECTIONS.
            take(std::u16string_view(run), RunAt{{}, 0, length}, false);
        }, true);
        // A suspect is a syllable the checker accepts, so its corrections are not handed out.
        if (!found.empty() && found[0].kind == QUILLEM_MISSPELLING) {
            *list = found[0].corrections;
            *count = found[0].correction_count;
            // The list now belongs to the caller; cleared here, or FreeCorrections below would
            // free it too.
            found[0].corrections = nullptr;
            found[0].correction_count = 0;
        }
        FreeCorrections(found);
        return QUILLEM_OK;
    });
}

void quillem_list_free(char** list, size_t count) {
    if (list == nullptr) return;
    // Null entries are allowed, which CopyList relies on for a list filled only in part.
    for (std::size_t i = 0; i < count; ++i) std::free(list[i]);
    std::free(list);
}

}  // extern "C"

namespace {

// Adds or removes by changing the file first and then reading it back, so the dictionary in memory
// is never edited on its own.
int ChangePersonal(quillem_checker* checker, const char* syllable, size_t length, int* changed, bool add) {
    return Guarded([&]() -> int {
        if (checker == nullptr || (syllable == nullptr && length > 0))
            return Fail(QUILLEM_ERROR_ARGUMENT, "A null argument");
        const std::u16string run = Syllable(syllable, length);
        if (!quillem::IsDictionarySyllable(run))
            return Fail(QUILLEM_ERROR_ARGUMENT, "Not one syllable of Tibetan letters");
        if (!checker->PersonalPath) return Fail(QUILLEM_ERROR_FILE, "The checker has no personal dictionary");
        // Held alone over both the change and the reload, so no query on this checker runs between
        // them.
        const std::unique_lock lock(checker->PersonalMutex);
        quillem::DictionaryChange change;
        try {
            change = add ? quillem::PersonalDictionary::AddToFile(*checker->PersonalPath, run)
                         : quillem::PersonalDictionary::RemoveFromFile(*checker->PersonalPath,
                                                                       std::span(&run, 1));
        } catch (const quillem::DocumentError& error) {
            // Caught here because Guarded would report it as an argument error.
            return Fail(QUILLEM_ERROR_FILE, std::string("Personal dictionary: ") + error.what());
        }
        if (change == quillem::DictionaryChange::NotUtf8)
            return Fail(QUILLEM_ERROR_FILE, "Personal dictionary: the file is not UTF-8 and is left as it is");
        // With whatever others wrote meanwhile.
        checker->ReadPersonal(false);
        // Set only on success; after a failure the caller's value is as it was.
        if (changed != nullptr) *changed = change == quillem::DictionaryChange::Written ? 1 : 0;
        return QUILLEM_OK;
    });
}

}  // namespace

extern "C" {

int quillem_personal_add(quillem_checker* checker, const char* syllable, size_t length, int* changed) {
    return ChangePersonal(checker, syllable, length, changed, true);
}

int quillem_personal_remove(quillem_checker* checker, const char* syllable, size_t length, int* changed) {
    return ChangePersonal(checker, syllable, length, changed, false);
}

}  // extern "C"
