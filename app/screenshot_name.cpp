#include "screenshot_name.h"

#include <ctime>

std::string screenshot_path(const std::string& prefix)
{
    static std::string last_stamped;
    static unsigned counter = 0;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof(stamp), "%F-%H-%M-%S", &local);

    std::string name = prefix + stamp;
    if (name == last_stamped) {
        ++counter;
    } else {
        counter = 0;
        last_stamped = name;
    }
    return "Output/" + name + "_" + std::to_string(counter) + ".png";
}
