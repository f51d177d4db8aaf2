#include "app/Unit1.h"
#include "platform/controls/Application.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    try {
        application.Initialize();
        application.CreateForm(Form1);
        return application.Run();
    } catch (const Exception& failure) {
        application.ShowStartupFailure(failure);
        return 1;
    }
}
