#!/usr/bin/python3
"""The page in headless Chromium, one run: load to ready from a local server (the first load of
a fresh browser, and the page's own share: navigation start to ready), "Continuar" on the
built-in board (instructions and redraws a second, timed in the page), and the site's size.
Goals: ready within 1.5 s, at least 1 million instructions/s with at most 25 redraws/s, a site
of at most 2 MB. Usage: web_bench.py SITE_DIR"""
import os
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
        source = page.el('source')
        driver.execute_script('arguments[0].value = "LDI R1, 0\\nloop: ADDI R1, 1\\nJMP loop\\n"', source)
        page.click('assemble')
        page.click('start')
        driver.execute_script('''
            window.redraws = 0;
            const draw = window.drawState;
            window.drawState = () => { window.redraws++; draw(); };
            window.runBegun = performance.now();
            document.getElementById('continue').click();''')
        time.sleep(RUN_SECONDS)
        instructions, redraws, seconds = driver.execute_script('''
            document.getElementById('stop').click();
            const seconds = (performance.now() - window.runBegun) / 1000;
            return [session.instructions(), window.redraws, seconds];''')
        page.wait(lambda: 'Detenido' in page.status())
        print(f'continue: {instructions / seconds:.0f} instructions/s, '
              f'{redraws / seconds:.1f} redraws/s')
        size = sum(os.path.getsize(os.path.join(page_test.SITE, f)) for f in os.listdir(page_test.SITE))
        print(f'site: {size / 1e6:.2f} MB')
finally:
    driver.quit()
