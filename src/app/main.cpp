#include <cstdio>

int main() {
  std::puts("minigolf");
  return 0;
}
