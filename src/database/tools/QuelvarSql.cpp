// quelvar-sql: see database/SqlTool.h.
#include <iostream>
#include <string>
#include <vector>

#include "database/SqlTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return db::RunSqlTool(args, std::cin, std::cout, std::cerr);
}
