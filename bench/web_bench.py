#!/usr/bin/python3
"""The page in headless Chromium, one run: load to ready from a local server (the first load of
a fresh browser, and the page's own share: navigation start to ready), "Continuar" on the
built-in board (instructions and redraws a second, timed in the page, and the longest wait of
the page's event loop meanwhile, as a 5 ms timer sees it), and the site's size. Given the
desktop's continue_bench, the same program's Continue on the desktop, measured in the same run.
Goals: ready within 1.5 s, at least 10 million instructions/s with at most 25 redraws/s and no
wait over 50 ms, a site of at most 2 MB.
Usage: web_bench.py SITE_DIR [CONTINUE_BENCH]"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tests', 'web'))
import page_test  # noqa: E402  (the browser and the server)

RUN_SECONDS = 3

driver = page_test.browser(1366, 768)
try:
    with page_test.Server() as address:
        begun, begun_epoch = time.monotonic(), time.time()
        page = page_test.Page(driver, address)
        ready, navigation = driver.execute_script(
            'return [performance.getEntriesByName("kyr-ready")[0].startTime, performance.timeOrigin]')
        # Before the navigation starts, the time is the browser's and the driver's, not the page's.
        print(f'load to ready: {time.monotonic() - begun:.2f} s (in the page: {ready / 1000:.2f} s; '
              f'the navigation started after {navigation / 1000 - begun_epoch:.2f} s)')
        driver.execute_script('editor.setText("LDI R1, 0\\nloop: ADDI R1, 1\\nJMP loop\\n")')
        page.click('assemble')
        page.click('start')
        driver.execute_script('''
            window.redraws = 0;
            const draw = window.drawState;
            window.drawState = () => { window.redraws++; draw(); };
            window.longestWait = [0, 0]; // in the run's first half second, after it
            let lastTick = performance.now();
            window.probe = setInterval(() => {
                const now = performance.now();
                const after = now - window.runBegun > 500 ? 1 : 0;
                window.longestWait[after] = Math.max(window.longestWait[after], now - lastTick);
                lastTick = now;
            }, 5);
            window.runBegun = performance.now();
            document.getElementById('continue').click();''')
        time.sleep(RUN_SECONDS)
        instructions, redraws, seconds, longest = driver.execute_script('''
            document.getElementById('stop').click();
            clearInterval(window.probe);
            const seconds = (performance.now() - window.runBegun) / 1000;
            return [session.instructions(), window.redraws, seconds, window.longestWait];''')
        page.wait(lambda: 'Detenido' in page.status())
        rate = instructions / seconds
        print(f'continue: {rate:.0f} instructions/s, {redraws / seconds:.1f} redraws/s, '
              f'longest wait of the event loop {longest[1]:.0f} ms '
              f'({longest[0]:.0f} ms in the first half second, as the run starts)')
        if len(sys.argv) > 2:
            desktop = subprocess.run([sys.argv[2], '--page-program'], capture_output=True,
                                     text=True, check=True)
            desktop_rate = float(desktop.stderr.split()[-1])
            print(f'desktop, the same program: {desktop_rate:.0f} instructions/s '
                  f'(page/desktop {rate / desktop_rate:.2f})')
        size = sum(os.path.getsize(os.path.join(page_test.SITE, f)) for f in os.listdir(page_test.SITE))
        print(f'site: {size / 1e6:.2f} MB')
finally:
    driver.quit()
