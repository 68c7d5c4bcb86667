/*
 * Checks the requests that page through the spaces: the first page, the next and previous ones
 * computed from the tokens of the loaded rows, and the page around a remembered token. Each
 * request sets one pagination alternative, which tells the direction.
 */
#include "videowall/model/pagination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

// Tokens carry their row index, so an expected token shows which row was chosen.
std::vector<std::string> tokens(size_t count) {
  std::vector<std::string> result;
  for (size_t i = 0; i < count; ++i) {
    result.push_back("t" + std::to_string(i));
  }
  return result;
}

TEST(Pagination, FirstPageStartsFromTheEmptyForwardToken) {
  const SpacesPagination first = firstSpacesPage();
  EXPECT_EQ(first.pagination_case(), SpacesPagination::kForwardInclusivePaginationToken);
  EXPECT_EQ(first.forward_inclusive_pagination_token(), "");
  // The set alternative is sent even though its token is empty.
  EXPECT_EQ(first.SerializeAsString(), std::string("\x12\x00", 2));
}

TEST(Pagination, NextAndPreviousPageRows) {
  struct Row {
    size_t loaded;
    std::string next;
    std::string previous;
  };
  // The next page starts 53 rows before the end of what is loaded, but not before row 0: 100 - 53
  // gives t47. The previous page starts from row 52, or from the last row if fewer are loaded: 10
  // rows give t9.
  const std::vector<Row> rows{
      {1, "t0", "t0"}, {10, "t0", "t9"}, {52, "t0", "t51"}, {53, "t0", "t52"},
      {54, "t1", "t52"}, {100, "t47", "t52"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.loaded);
    const auto next = nextSpacesPage(tokens(row.loaded));
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->pagination_case(), SpacesPagination::kForwardInclusivePaginationToken);
    EXPECT_EQ(next->forward_inclusive_pagination_token(), row.next);
    const auto previous = previousSpacesPage(tokens(row.loaded));
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->pagination_case(), SpacesPagination::kBackwardInclusivePaginationToken);
    EXPECT_EQ(previous->backward_inclusive_pagination_token(), row.previous);
  }
  // Nothing loaded: there is no row to page from (the row arithmetic would go below 0).
  EXPECT_FALSE(nextSpacesPage({}).has_value());
  EXPECT_FALSE(previousSpacesPage({}).has_value());
}

TEST(Pagination, AroundRememberedEntry) {
  const SpacesPagination around = spacesPageAround(std::string("t7"));
  EXPECT_EQ(around.pagination_case(), SpacesPagination::kNeighborhoodPaginationToken);
  EXPECT_EQ(around.neighborhood_pagination_token(), "t7");
  // Without a remembered token the request is the same as for the first page.
  const SpacesPagination fresh = spacesPageAround(std::nullopt);
  EXPECT_EQ(fresh.pagination_case(), SpacesPagination::kForwardInclusivePaginationToken);
  EXPECT_EQ(fresh.forward_inclusive_pagination_token(), "");
}

}  // namespace
}  // namespace desktop::videowall::model
