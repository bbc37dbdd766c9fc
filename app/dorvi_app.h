#pragma once
// The application: starts the main dialog and ends the program when the dialog closes.

#include "app/framework/application.h"

class CDorviApp : public framework::Application {
public:
    CDorviApp();
    bool InitInstance() override;
};

extern CDorviApp theApp;
