// GoogleTest, read by every test file.
#include <gtest/gtest.h>
