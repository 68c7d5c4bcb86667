#pragma once

#include "v3/hx27svc/commonmodels/space/pagination.pb.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall::model {

// The rows of the spaces list a page request reaches back to.
inline constexpr int kSpacesPageRows = 53;

using SpacesPagination = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination;

// The first page (also after a change of the search phrase): forward from the empty token.
SpacesPagination firstSpacesPage();

// Next and previous page from the tokens of the n loaded entries (row 0 first): forward from row
// max(n, 53) - 53, backward from row min(n, 53) - 1. Nothing when no entry is loaded.
std::optional<SpacesPagination> nextSpacesPage(const std::vector<std::string>& loadedTokens);
std::optional<SpacesPagination> previousSpacesPage(const std::vector<std::string>& loadedTokens);

// The page around a remembered entry; without one, the first page.
SpacesPagination spacesPageAround(const std::optional<std::string>& rememberedToken);

}  // namespace desktop::videowall::model
