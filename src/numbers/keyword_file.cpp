/*
 * Loads the forbidden-word list and, on any read failure, logs it and returns an empty list, so
 * sending goes on unchecked.
 */
#include "numbers/keyword_file.h"

#include "numbers/logging.h"
#include "numbers/text_files.h"
#include "text/error.h"
#include "text/forbidden_words.h"
#include "text/ignored_error.h"

namespace parlumo {

QStringList readForbiddenWords(const QString& path) {
    try {
        return forbiddenWordList(readTextLines(path));
    } catch (const Error& error) {
        ignoreError(numbersLog(), "reading the forbidden words (the text goes unchecked)", error);
        return {};
    }
}

} // namespace parlumo
