// Waits for an answer that never comes when there are many flights: the
// wall clock runs out while the program sleeps.
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

int main() {
    int n, m;
    std::cin >> n >> m;
    if (m > 3) std::this_thread::sleep_for(std::chrono::hours(1));
    std::vector<int> from(m + 1), to(m + 1);
    for (int i = 1; i <= m; ++i) std::cin >> from[i] >> to[i];
    // Follows the first flight out of each city: right only when that is the longest way.
    std::vector<int> journey;
    for (int city = 1;;) {
        int taken = 0;
        for (int i = 1; i <= m && !taken; ++i)
            if (from[i] == city && to[i] > city) taken = i;
        if (!taken) break;
        journey.push_back(taken);
        city = to[taken];
    }
    std::cout << journey.size() + 1 << "\n";
    for (int f : journey) std::cout << f << " ";
    std::cout << "\n";
}
