#pragma once

#include <memory>

class IPlayerSourcesRepository;

namespace desktop::videowall {

// Makes player-sources repositories for one kind of consumer; the caller initialises each.
class PlayerSourcesRepositoryFactory {
public:
  virtual ~PlayerSourcesRepositoryFactory() = default;

  virtual std::shared_ptr<IPlayerSourcesRepository> create() const = 0;
};

}  // namespace desktop::videowall
