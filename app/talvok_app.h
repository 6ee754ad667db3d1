// The application object: starts the converter dialog and ends the program
// when it closes.
#pragma once

#include "framework/application.h"

namespace talvok {

class CTalvokApp : public CApplication {
 public:
  bool InitInstance() override;

 protected:
  CommandMap GetCommandMap() const override;
};

}  // namespace talvok
