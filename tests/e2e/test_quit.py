"""Alt+G, X ("終了(&X)") ends the program with status 0, also mid-drill."""

import harness


def body(session, executable):
    program, _ = session.start_main(executable)
    program.key("ctrl+a")
    program.wait_label("counter", "第 1 問")
    program.type_answer("あ")

    program.menu_command("alt+g", "学習(G)", "x")
    program.expect_clean_exit("the program after 終了(&X)")
    return "終了(&X) in the middle of a drill ended the program with status 0"


if __name__ == "__main__":
    harness.main("quit", body)
