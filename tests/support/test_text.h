// Small builders of test texts, shared so that every test spells them alike.
#ifndef VETRASC_TESTS_SUPPORT_TEST_TEXT_H_
#define VETRASC_TESTS_SUPPORT_TEST_TEXT_H_

#include <cstddef>
#include <initializer_list>
#include <string>

namespace vetrasc {

/// `text` repeated `count` times.
std::string Repeat(const std::string& text, size_t count);

/// `text` with a carriage return before every line feed.
std::string WithCrLf(const std::string& text);

/// The lines joined, each ended by a line feed: a program's whole expected output.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_TEST_TEXT_H_
