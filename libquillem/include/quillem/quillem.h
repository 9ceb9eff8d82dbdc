/* libquillem: Quillem's check of Tibetan text, for other programs.
 *
 * A checker is made once (it builds the syllable model and the context
 * check's tables, about a tenth of a second) and then checks any number of
 * paragraphs. Every call returns QUILLEM_OK or an error code; the message of
 * the last failed call on the calling thread is quillem_errmsg(). What the
 * library hands out is freed by its own free function. No C++ exception
 * crosses this interface.
 *
 * Threads: every call but quillem_checker_free may run at once with any
 * other on the same checker, from any number of threads (the personal
 * dictionary's changes are serialised inside); checkers are independent of
 * each other. quillem_checker_free must run alone, after every other call on
 * that checker has returned.
 */
#ifndef QUILLEM_QUILLEM_H
#define QUILLEM_QUILLEM_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(QUILLEM_BUILDING)
#define QUILLEM_API __declspec(dllexport)
#else
#define QUILLEM_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define QUILLEM_API __attribute__((visibility("default")))
#else
#define QUILLEM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes. */
enum {
    QUILLEM_OK = 0,
    QUILLEM_ERROR_ARGUMENT = 1, /* a null pointer, a text that is not UTF-8, an unknown flag */
    QUILLEM_ERROR_FILE = 2,     /* the personal dictionary cannot be read or written, or there is none */
    QUILLEM_ERROR_MEMORY = 3,
    QUILLEM_ERROR_INTERNAL = 4
};

/* Flags for quillem_checker_new. */
enum {
    QUILLEM_CONTEXT = 1,     /* report suspects too: syllables the model accepts that are likely a slip */
    QUILLEM_STRICT = 2,      /* the syllable model only: no built-in list of names and Sanskrit */
    QUILLEM_NO_PERSONAL = 4, /* read no personal dictionary */
    /* no corrections for misspellings in a check (only for suspects): for a
     * proofreader that leaves them to a spell checker; saves most of the
     * time in noisy text */
    QUILLEM_NO_MISSPELLING_CORRECTIONS = 8
};

/* Kinds of finding. */
enum {
    QUILLEM_MISSPELLING = 1, /* the model rejects the syllable */
    QUILLEM_SUSPECT = 2      /* the context check finds it likely a slip for another syllable */
};

typedef struct quillem_checker quillem_checker;

typedef struct quillem_finding {
    size_t start;  /* in the units of the text given: bytes of UTF-8, 16-bit units of UTF-16 */
    size_t length; /* likewise */
    int kind;      /* QUILLEM_MISSPELLING or QUILLEM_SUSPECT */
    size_t correction_count;
    char **corrections; /* UTF-8, NUL-terminated, likeliest first; a split has its tsheg */
} quillem_finding;

/* The library's version, as "1.0.0.0". Never fails. */
QUILLEM_API const char *quillem_version(void);

/* The message of the last call on this thread that did not return
 * QUILLEM_OK (UTF-8, in English); "" when none has failed. Valid until the
 * next call on this thread. */
QUILLEM_API const char *quillem_errmsg(void);

/* Makes a checker. flags: QUILLEM_CONTEXT, QUILLEM_STRICT,
 * QUILLEM_NO_PERSONAL, QUILLEM_NO_MISSPELLING_CORRECTIONS, or'ed. personal_path (UTF-8): the personal dictionary
 * file to use, which must exist; NULL for the user's own (the file the window
 * program adds to, read when there is one; one that cannot be read leaves the
 * checker without it, as quillem-check does). suggestions: at most that many
 * corrections per finding (0: 5). On success *out is the checker. */
QUILLEM_API int quillem_checker_new(unsigned flags, const char *personal_path, size_t suggestions,
                                    quillem_checker **out);
QUILLEM_API void quillem_checker_free(quillem_checker *checker);

/* Checks a text (a paragraph, or a whole file) as quillem-check --context
 * --suggest=N checks a file holding it: its findings in text order. Lines end
 * at CR LF, CR or LF; the text ends at its first U+0000. UTF-8 must be well
 * formed; in UTF-16 (native byte order), a lone surrogate is simply no
 * syllable. Frees with quillem_findings_free. The personal dictionary is read
 * again first when its file has changed. */
QUILLEM_API int quillem_check_utf8(quillem_checker *checker, const char *text, size_t length,
                                   quillem_finding **findings, size_t *count);
QUILLEM_API int quillem_check_utf16(quillem_checker *checker, const uint16_t *text, size_t length,
                                    quillem_finding **findings, size_t *count);
QUILLEM_API void quillem_findings_free(quillem_finding *findings, size_t count);

/* Whether one syllable (UTF-8) is accepted: by the model, the built-in list
 * unless strict, or the personal dictionary. *accepted is 1 or 0. */
QUILLEM_API int quillem_accepts(quillem_checker *checker, const char *syllable, size_t length, int *accepted);

/* The corrections for one syllable (UTF-8) standing alone, as quillem-check
 * suggests for a file holding only it: none for a syllable accepted. Frees
 * with quillem_list_free. */
QUILLEM_API int quillem_suggest(quillem_checker *checker, const char *syllable, size_t length, char ***list,
                                size_t *count);
QUILLEM_API void quillem_list_free(char **list, size_t count);

/* Adds one syllable (UTF-8) to the personal dictionary file, or removes it,
 * under the lock the window program takes, keeping every other line of the
 * file; the checker accepts it (or no longer does) at once. *changed is 1
 * when the file was changed, 0 when it held the change already. A syllable
 * that is not one run of Tibetan letters is QUILLEM_ERROR_ARGUMENT; a file
 * that is not UTF-8, or a checker without a personal dictionary,
 * QUILLEM_ERROR_FILE. changed may be NULL. */
QUILLEM_API int quillem_personal_add(quillem_checker *checker, const char *syllable, size_t length, int *changed);
QUILLEM_API int quillem_personal_remove(quillem_checker *checker, const char *syllable, size_t length,
                                        int *changed);

#ifdef __cplusplus
}
#endif

#endif
