#pragma once

// The program's Qt application object. What stores and store contexts need of it is the type of
// application they run in.
class Application {
public:
  enum ApplicationType {
    kKordelApp = 0,
    kVideoWallApp = 1,
  };
};
