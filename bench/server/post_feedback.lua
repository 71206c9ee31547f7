-- One feedback message per request, as the game's direct post sends it.
wrk.method = "POST"
wrk.body = "entry.2107212114=The+gate+will+not+open+%26+the+keypad+beeps+%7C+Device+%3APC+%7C+Sent+on+%3A+01%2F04%2F2027+21%3A10%3A00"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
