/* A C program over libquillem: checks a UTF-8 file and prints its findings
 * as quillem-check --suggest prints them:
 *   quillem_c_example [--context] [--no-personal] FILE
 * (FILE:LINE:COLUMN: SYLLABLE [(context)] [==> S1, S2, ...]). */
#include <quillem/quillem.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads in binary until fread gives 0, so the file's size need not be known beforehand. The caller
   frees the buffer. An empty file gives a non-null buffer with *length 0, since room is made
   before the first read; null means the open or an allocation failed. */
static char *read_file(const char *name, size_t *length) {
    FILE *file = fopen(name, "rb");
    char *text = NULL;
    size_t size = 0, room = 0, got;
    if (file == NULL) return NULL;
    do {
        /* A full buffer grows before each read (65536, 131072, 262144 bytes), so fread is never
           asked for 0 bytes, whose result of 0 would end the loop early. */
        if (size == room) {
            char *more;
            room = room ? room * 2 : 65536;
            /* The result goes to a second pointer because a failed realloc leaves the old block
               allocated, and text must still reach it to free it. */
            more = realloc(text, room);
            if (more == NULL) {
                free(text);
                fclose(file);
                return NULL;
            }
            text = more;
        }
        got = fread(text + size, 1, room - size, file);
        size += got;
    } while (got > 0);
    fclose(file);
    *length = size;
    return text;
}

int main(int argc, char **argv) {
    unsigned flags = 0;
    const char *name = NULL;
    char *text;
    /* at, line and column carry over from one finding to the next: findings come in text order, so
       the text is walked once. at counts from after the byte-order mark, as the findings' offsets
       do. */
    size_t length = 0, count = 0, i, at = 0, line = 1, column = 1, skip = 0;
    quillem_checker *checker = NULL;
    quillem_finding *findings = NULL;
    int k;
    for (k = 1; k < argc; ++k) {
        if (strcmp(argv[k], "--context") == 0)
            flags |= QUILLEM_CONTEXT;
        else if (strcmp(argv[k], "--no-personal") == 0)
            flags |= QUILLEM_NO_PERSONAL;
        else
            name = argv[k];
    }
    if (name == NULL) {
        fprintf(stderr, "usage: quillem_c_example [--context] [--no-personal] FILE (libquillem %s)\n",
                quillem_version());
        return 2;
    }
    text = read_file(name, &length);
    if (text == NULL) {
        fprintf(stderr, "quillem_c_example: cannot read %s\n", name);
        return 2;
    }
    /* A byte-order mark is no character of the text. */
    if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) skip = 3;
    if (quillem_checker_new(flags, NULL, 5, &checker) != QUILLEM_OK ||
        quillem_check_utf8(checker, text + skip, length - skip, &findings, &count) != QUILLEM_OK) {
        fprintf(stderr, "quillem_c_example: %s\n", quillem_errmsg());
        quillem_checker_free(checker);
        free(text);
        return 2;
    }
    for (i = 0; i < count; ++i) {
        const quillem_finding *f = &findings[i];
        size_t c;
        /* Lines end at CR LF, CR or LF; columns count characters. */
        for (; at < f->start; ++at) {
            const unsigned char byte = (unsigned char)text[skip + at];
            if (byte == '\r' || (byte == '\n' && (at == 0 || text[skip + at - 1] != '\r'))) {
                ++line;
                column = 1;
            } else if (byte != '\n' && (byte & 0xC0) != 0x80) {
                /* Continuation bytes (10xxxxxx) are passed over, so a Tibetan letter of three
                   bytes moves the column by one. */
                ++column;
            }
        }
        printf("%s:%lu:%lu: %.*s%s", name, (unsigned long)line, (unsigned long)column, (int)f->length,
               text + skip + f->start, f->kind == QUILLEM_SUSPECT ? " (context)" : "");
        for (c = 0; c < f->correction_count; ++c) printf("%s%s", c == 0 ? " ==> " : ", ", f->corrections[c]);
        printf("\n");
    }
    /* The exit status is 1 with findings and 0 without; 2 is kept for failures. */
    k = count > 0 ? 1 : 0;
    quillem_findings_free(findings, count);
    quillem_checker_free(checker);
    free(text);
    return k;
}
