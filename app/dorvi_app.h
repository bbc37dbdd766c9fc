#pragma once
// The application: starts the main dialog and ends the program when the dialog closes.

#include "app/framework/application.h"

namespace vemox {

class CDorviApp : public Application {
public:
    CDorviApp();
    bool InitInstance() override;
};

}  // namespace vemox

extern vemox::CDorviApp theApp;
