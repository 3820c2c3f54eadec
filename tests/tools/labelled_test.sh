#!/bin/bash
# Every suite of velo_tests is of a kind ctest knows (tests/CMakeLists.txt):
# one of none would be built and never run.
#   labelled_test.sh VELO_TESTS FILTERS
set -uo pipefail
left=$("$1" --gtest_list_tests --gtest_filter="-$2" | grep '^[^ ].*\.$')
[ -z "$left" ] && exit 0
echo "suites named after no kind of test, left out of ctest:"
echo "$left"
exit 1
