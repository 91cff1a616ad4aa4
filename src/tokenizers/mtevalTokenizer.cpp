/*
 * Cuts a line into words in one pass: characters gather in buffer, and emit interns the gathered
 * word and adds it to target. A digit hands control to readNumber, which reads on through the
 * number and gives back the position to resume from. The pending word and target are shared
 * through members, so emit can add words only while parseSentence runs.
 */
#include "tokenizers/mtevalTokenizer.h"

#include "util/support.h"

namespace quorvan {

namespace {

bool isLetter(char_T c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool isDigit(char_T c) { return c >= U'0' && c <= U'9'; }
// Printable ASCII other than letters, digits and the blank.
bool isPunctuation(char_T c) { return c > U' ' && c < 0x7F && !isLetter(c) && !isDigit(c); }

}  // namespace

SentenceBlock<SimpleWord>& MTevalTokenizer::parseSentence(stringView_T line,
                                                          Translation<SimpleWord>& into) {
  target = &into;
  buffer.clear();
  size_t i = 0;
  while (i < line.size()) {
    char_T c = line[i];
    if (isDigit(c)) {
      buffer += c;
      i = readNumber(line, i);
    } else if (isSpace(c)) {
      emit();
      ++i;
    } else if (isPunctuation(c) && c != U'-' && c != U'\'') {
      emit();
      buffer += c;
      emit();
      ++i;
    } else {
      buffer += c;
      ++i;
    }
  }
  emit();
  target = nullptr;
  return into.finishSentence();
}

// Each turn steps past the digit just buffered. "1,000 5 kg" gathers "1,0005", with the blanks
// dropped, and stops at "k". A return at the end of the line may leave a word in the buffer, which
// parseSentence's last emit adds.
size_t MTevalTokenizer::readNumber(stringView_T line, size_t i) {
  const size_t end = line.size();
  for (;;) {
    if (++i == end) return end;
    if (line[i] == U'-') {
      emit();
      buffer += U'-';
      emit();
      return i + 1;
    }
    if (line[i] == U'.' || line[i] == U',') {
      buffer += line[i];
      if (++i == end) return end;
    }
    while (i < end && isSpace(line[i])) ++i;
    if (i == end || !isDigit(line[i])) {
      emit();
      return i;
    }
    buffer += line[i];
  }
}

void MTevalTokenizer::emit() {
  if (buffer.empty()) return;
  target->addWord(internWord(buffer));
  buffer.clear();
}

}  // namespace quorvan
