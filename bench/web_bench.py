#!/usr/bin/python3
"""The page in headless Chromium, one run: load to ready from a local server, and "Continuar"
on the built-in board (instructions a second, redraws a second). Usage: web_bench.py SITE_DIR"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tests', 'web'))
import page_test  # noqa: E402  (the browser and the server)

driver = page_test.browser(1366, 768)
try:
    with page_test.Server() as address:
        begun = time.monotonic()
        page = page_test.Page(driver, address)
        print(f'load to ready: {time.monotonic() - begun:.2f} s')
        source = page.el('source')
        driver.execute_script('arguments[0].value = "LDI R1, 0\\nloop: ADDI R1, 1\\nJMP loop\\n"', source)
        page.click('assemble')
        page.click('start')
        driver.execute_script('''
            window.redraws = 0;
            new MutationObserver(() => window.redraws++).observe(
                document.getElementById('counters'), {childList: true, characterData: true, subtree: true});''')
        page.click('continue')
        time.sleep(3)
        page.click('stop')
        page.wait(lambda: 'Detenido' in page.status())
        counters = page.text('counters')
        instructions = int(counters.split()[1])
        redraws = driver.execute_script('return window.redraws')
        print(f'continue: {instructions / 3:.0f} instructions/s, {redraws / 3:.1f} redraws/s')
        print(f'site: {sum(os.path.getsize(os.path.join(page_test.SITE, f)) for f in os.listdir(page_test.SITE)) / 1e6:.2f} MB')
finally:
    driver.quit()
