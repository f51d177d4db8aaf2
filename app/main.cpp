#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/Unit1.h"
#include "platform/controls/Application.h"

namespace {

// As the dialog gives a path: absolute, so that the title after a conversion names the folder.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

// oledcoe [FILE]: a file named on the command line (as the desktop passes one) is opened once the
// window shows, as if chosen in the dialog.
int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    if (application.Arguments().size() > 1) {
        std::fprintf(stderr, "usage: %s [FILE]\n", application.Title().c_str());
        return 2;
    }
    try {
        application.Initialize();
        application.CreateForm(Form1);
        if (!application.Arguments().empty()) {
            const std::string path = AbsolutePath(application.Arguments().front());
            PostHandler(Form1, [path] { Form1->OpenFile(path); });
        }
        return application.Run();
    } catch (const Exception& failure) {
        application.ShowStartupFailure(failure);
        return 1;
    }
}
