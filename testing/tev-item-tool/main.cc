/*
 * Reads all of stdin first, runs one tool command on it, then passes on that command's output,
 * error text and exit code.
 */
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/tev-item-tool/item_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const tev_item_tool::ToolResult result = tev_item_tool::run_tool(args, input);
  std::cout << result.out;
  std::cerr << result.err;
  return result.exit_code;
}
