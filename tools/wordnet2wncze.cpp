// Writes the synonym sets of WordNet's data files (data.noun, data.verb, data.adj,
// data.adv) as the synonym XML file that quorvan's METEOR reads:
//   <SYNSET>...<LITERAL>word<SENSE>n</SENSE></LITERAL>...</SYNSET>
// Usage: wordnet2wncze OUTPUT DATAFILE...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// "beautiful(a)" -> "beautiful": the syntactic marker of adjectives is not part of the
// word, and underscores join the words of a collocation.
std::string literalText(std::string word) {
  size_t marker = word.find('(');
  if (marker != std::string::npos && word.back() == ')') word.resize(marker);
  std::replace(word.begin(), word.end(), '_', ' ');
  return word;
}

// A data line: offset, lexicographer file, type, word count (hex), then word and
// lexical id (hex) pairs; the pointers and the gloss follow and are not needed.
bool convertLine(const std::string& line, std::ostream& out) {
  std::istringstream fields(line);
  std::string offset, lexFile, type, countText;
  if (!(fields >> offset >> lexFile >> type >> countText)) return false;
  unsigned long count = std::stoul(countText, nullptr, 16);
  out << "<SYNSET><ID>" << offset << '-' << type << "</ID><POS>" << type << "</POS><SYNONYM>";
  for (unsigned long i = 0; i < count; ++i) {
    std::string word, lexId;
    if (!(fields >> word >> lexId)) return false;
    // The reader takes literal text as written, so a word with markup characters could
    // not be matched; WordNet has none.
    if (word.find_first_of("<>&") != std::string::npos) continue;
    out << "<LITERAL>" << literalText(word) << "<SENSE>" << std::stoul(lexId, nullptr, 16)
        << "</SENSE></LITERAL>";
  }
  out << "</SYNONYM></SYNSET>\n";
  return true;
}

bool convertFile(const char* path, std::ostream& out) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "wordnet2wncze: cannot read " << path << '\n';
    return false;
  }
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == ' ') continue;  // the licence header
    bool converted;
    try {
      converted = convertLine(line, out);
    } catch (const std::logic_error&) {
      converted = false;
    }
    if (!converted) {
      std::cerr << "wordnet2wncze: " << path << ':' << number << ": not a WordNet data line\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: wordnet2wncze OUTPUT DATAFILE...\n";
    return 2;
  }
  // The dictionary's folder is not in a fresh checkout.
  const std::filesystem::path output(argv[1]);
  std::error_code ignored;
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ignored);
  std::ofstream out(output);
  if (!out) {
    std::cerr << "wordnet2wncze: cannot write " << argv[1] << '\n';
    return 1;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WN>\n";
  bool converted = true;
  for (int i = 2; i < argc && converted; ++i) converted = convertFile(argv[i], out);
  out << "</WN>\n";
  out.close();
  if (!converted || !out) {
    if (converted) std::cerr << "wordnet2wncze: cannot write " << argv[1] << '\n';
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
