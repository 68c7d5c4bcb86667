/*
 * Builds the page requests of the spaces list, each of which sets one token field: forward,
 * backward or neighborhood. The next and previous pages start from a token among the loaded rows.
 */
#include "videowall/model/pagination.h"

#include <algorithm>

namespace desktop::videowall::model {

SpacesPagination firstSpacesPage() {
  SpacesPagination pagination;
  pagination.set_forward_inclusive_pagination_token(std::string());
  return pagination;
}

std::optional<SpacesPagination> nextSpacesPage(const std::vector<std::string>& loadedTokens) {
  if (loadedTokens.empty()) {
    return std::nullopt;
  }
  // Taking the maximum before subtracting keeps the unsigned result from wrapping: 20 loaded rows
  // give row 0, 100 give row 47.
  const size_t row = std::max(loadedTokens.size(), size_t{kSpacesPageRows}) - kSpacesPageRows;
  SpacesPagination pagination;
  pagination.set_forward_inclusive_pagination_token(loadedTokens[row]);
  return pagination;
}

std::optional<SpacesPagination> previousSpacesPage(const std::vector<std::string>& loadedTokens) {
  if (loadedTokens.empty()) {
    return std::nullopt;
  }
  // The list is not empty here, so subtracting 1 cannot wrap: 20 loaded rows give row 19, 100 give
  // row 52.
  const size_t row = std::min(loadedTokens.size(), size_t{kSpacesPageRows}) - 1;
  SpacesPagination pagination;
  pagination.set_backward_inclusive_pagination_token(loadedTokens[row]);
  return pagination;
}

SpacesPagination spacesPageAround(const std::optional<std::string>& rememberedToken) {
  // Only an absent token falls back to the first page.
  if (!rememberedToken) {
    return firstSpacesPage();
  }
  SpacesPagination pagination;
  pagination.set_neighborhood_pagination_token(*rememberedToken);
  return pagination;
}

}  // namespace desktop::videowall::model
