// The application object: starts the converter dialog and ends the program
// when it closes.
#pragma once

#include "win32/framework/application.h"

namespace talvok {

class CTalvokApp : public CApplication {
 public:
  CTalvokApp();
  bool InitInstance() override;

 protected:
  CommandMap GetCommandMap() const override;
};

}  // namespace talvok
