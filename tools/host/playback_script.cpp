/*
 * Turns playback command text into steps that pair a command from the command table with its
 * checked argument. ParsePlaybackScript cuts the text at semicolons and hands each segment that
 * isn't blank to ParseStep, which looks up the first word and lets ReadArgument judge the rest by
 * the kind of argument the command takes. Steps reach the caller's list together at the end, so a
 * bad segment adds none.
 */
#include "playback_script.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::string Joined(const std::vector<std::string>& words, size_t from) {
  std::string text;
  for (size_t i = from; i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

// A whole decimal number in [low, high], nothing after it.
bool ReadNumber(const std::string& text, double low, double high, double* value) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // An empty text needs its own test, because strtod then converts nothing and leaves end on the
  // terminator, as it does after a good number. The range test is written as a negation so that
  // "nan", which strtod accepts, fails it too.
  if (text.empty() || end == nullptr || *end != '\0' || !(number >= low && number <= high)) return false;
  *value = number;
  return true;
}

bool ReadArgument(ArgumentKind kind, const std::string& argument, PlaybackStep* step) {
  switch (kind) {
    case ArgumentKind::kNone:
      return argument.empty();
    case ArgumentKind::kOptionalTime:
      step->time = argument;
      return argument.empty() || IsPlayTime(argument);
    // For example, 2.5 lies in the range but is refused, since the cast makes it 2.
    case ArgumentKind::kSpeed:
      // The filter keeps whole speeds 1..200.
      return ReadNumber(argument, 1, 200, &step->number) && step->number == static_cast<int>(step->number);
    case ArgumentKind::kSeconds:
      return ReadNumber(argument, 0, 3600, &step->number);
    case ArgumentKind::kDirection:
      step->number = argument == "fwd" || argument == "forward" ? 1 : argument == "back" || argument == "backward" ? 2 : 0;
      return step->number != 0;
  }
  return false;
}

bool ParseStep(const std::string& segment, PlaybackStep* step, std::string* error) {
  const std::vector<std::string> words = Words(segment);
  // words[0] needs a segment with at least one word; the caller skips blank ones first.
  step->command = FindPlaybackCommand(words[0]);
  step->text = Joined(words, 0);
  if (step->command == nullptr) {
    *error = "no such playback command: \"" + step->text + "\"";
  } else if (!ReadArgument(step->command->argument, Joined(words, 1), step)) {
    *error = "\"" + step->text + "\" does not fit \"" + step->command->help + "\"";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool IsPlayTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0, used = 0;
  // %n stores how many characters were read and isn't counted in the result, hence 6 and not 7.
  if (std::sscanf(text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) != 6) {
    return false;
  }
  const std::string rest = text.substr(static_cast<size_t>(used));
  int restUsed = 0;
  // The milliseconds must use up the rest: ":250" reads 4 of 4 characters, while ":2505" stops
  // after 4 of 5 and fails.
  const bool restOk = rest.empty() || (std::sscanf(rest.c_str(), ":%3d%n", &milliseconds, &restUsed) == 1 &&
                                       static_cast<size_t>(restUsed) == rest.size() && milliseconds >= 0);
  return restOk && year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour < 24 &&
         minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

bool ParsePlaybackScript(const std::string& text, std::vector<PlaybackStep>* steps, std::string* error) {
  std::vector<PlaybackStep> parsed;
  std::istringstream segments(text);
  for (std::string segment; std::getline(segments, segment, ';');) {
    if (Words(segment).empty()) continue;
    PlaybackStep step;
    if (!ParseStep(segment, &step, error)) return false;
    parsed.push_back(step);
  }
  steps->insert(steps->end(), parsed.begin(), parsed.end());
  return true;
}
