// Names the rows of a parameterized table after their `name` field, so that
// a failing row reads as Suite/Test/RowName.
#ifndef VETRASC_TESTS_SUPPORT_CASE_NAME_H_
#define VETRASC_TESTS_SUPPORT_CASE_NAME_H_

#include <string>

#include "gtest/gtest.h"

namespace vetrasc {

/// The name generator for INSTANTIATE_TEST_SUITE_P over rows with a `name`.
struct CaseName {
  template <typename Row>
  std::string operator()(const testing::TestParamInfo<Row>& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_CASE_NAME_H_
