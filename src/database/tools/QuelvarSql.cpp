// quelvar-sql: see database/SqlTool.h.
#include <iostream>
#include <string>
#include <vector>

#include "database/Connection.h"
#include "database/SqlTool.h"
#include "platform/win32/HiddenInput.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A server's password that the PostgreSQL password file does not hold is asked at the terminal.
  db::SetDatabasePasswordPrompt(win32::ReadHiddenLine);
  return db::RunSqlTool(args, std::cin, std::cout, std::cerr);
}
