#include "query/regex_pattern.h"

#include <re2/re2.h>

RegexPattern::RegexPattern(std::shared_ptr<const re2::RE2> compiled, std::string text)
    : compiled_(std::move(compiled)), text_(std::move(text)) {}

namespace {

std::shared_ptr<const RE2> compiled(std::string_view expression) {
  RE2::Options options;
  options.set_case_sensitive(false);
  options.set_log_errors(false);  // the caller reports the message its own way
  return std::make_shared<const RE2>(re2::StringPiece(expression.data(), expression.size()),
                                     options);
}

}  // namespace

std::optional<RegexPattern> RegexPattern::compile(std::string_view expression, std::string& error) {
  auto made = compiled(expression);
  if (!made->ok()) {
    error = made->error();
    return std::nullopt;
  }
  return RegexPattern(std::move(made), std::string(expression));
}

RegexPattern RegexPattern::recompiled() const {
  return RegexPattern(compiled(text_), text_);
}

bool RegexPattern::matches(std::string_view word) const {
  return compiled_->Match(re2::StringPiece(word.data(), word.size()), 0, word.size(),
                          RE2::ANCHOR_BOTH, nullptr, 0);
}

bool RegexPattern::wordRange(std::string& low, std::string& high) const {
  // Entry words are short: ten bytes of bounds narrow a walk as far as it can be narrowed.
  constexpr int kBoundLength = 10;
  return compiled_->PossibleMatchRange(&low, &high, kBoundLength);
}
