#!/usr/bin/python3
"""The page in headless Chromium, from a local server and from disk, at the sizes students'
screens have: assemble multiply.asm, step and step back, stop at a breakpoint, run to STOP, run
the free clock, see a syntax error at its line, keep the source over a reload; and a real board
through Web Serial, a scripted port standing in for it.
Usage: page_test.py SITE_DIR [SCREENSHOT]"""
import functools
import http.server
import os
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

SITE = os.path.abspath(sys.argv[1])
SCREENSHOT = sys.argv[2] if len(sys.argv) > 2 else None
SIZES = [(1366, 768), (1280, 800)]
# What the fake port answers: the states of the built-in board after the load, the start and
# two instruction steps.
CAPTURE_STATES = """
    const state = () => ({data: Array.from(session.data()), record: Array.from(session.record())});
    fakeSerial.states = {wait: state(), steps: []};
    session.activateStart();
    fakeSerial.states.started = state();
    for (let i = 0; i < 2; i++) { session.step(true); fakeSerial.states.steps.push(state()); }
"""


def browser(width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--no-first-run',
                 '--user-data-dir=' + tempfile.mkdtemp(prefix='kyr-chromium-'),
                 f'--window-size={width},{height}']:
        options.add_argument(flag)
    service = Service(executable_path='/usr/bin/chromedriver')
    return webdriver.Chrome(options=options, service=service)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    def __enter__(self):
        handler = functools.partial(QuietHandler, directory=SITE)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return f'http://127.0.0.1:{self.httpd.server_port}/index.html'

    def __exit__(self, *exc):
        self.httpd.shutdown()


class Page:
    def __init__(self, driver, address):
        self.d = driver
        self.d.get(address)
        self.wait(lambda: self.d.execute_script('return document.body.dataset.ready') == '1')

    def wait(self, condition, timeout=10):
        WebDriverWait(self.d, timeout, poll_frequency=0.05).until(lambda _: condition())

    def el(self, id_):
        return self.d.find_element(By.ID, id_)

    def text(self, id_):
        return self.el(id_).text

    def click(self, id_):
        self.el(id_).click()

    def key(self, key):
        self.el('listing').send_keys(key)

    def example(self, name):
        Select(self.el('examples')).select_by_visible_text(name)

    def status(self):
        return self.text('status')


class PageTest(unittest.TestCase):
    def journey(self, page):
        page.example('multiply.asm')
        self.assertEqual(page.status(), 'Archivo binario GENERADO.')
        self.assertIn('LDI R1, $06', page.text('row-0'))
        self.assertFalse(page.el('stepBackInstruction').is_enabled())
        page.click('start')
        page.key(Keys.F10)
        page.key(Keys.F10)
        self.assertEqual(page.text('reg-R1'), '$06')
        self.assertEqual(page.text('reg-R2'), '$07')
        self.assertIn('current', page.el('row-2').get_attribute('class'))
        # Back over LDI R2, 7 and forward again; back one cycle, and forward again.
        page.key(Keys.SHIFT + Keys.F10)
        self.assertEqual((page.text('reg-R1'), page.text('reg-R2')), ('$06', '$00'))
        self.assertIn('current', page.el('row-1').get_attribute('class'))
        page.key(Keys.F10)
        self.assertEqual(page.text('reg-R2'), '$07')
        cycles = page.text('counters')
        page.key(Keys.SHIFT + Keys.F11)
        self.assertNotEqual(page.text('counters'), cycles)
        page.key(Keys.F11)
        self.assertEqual(page.text('counters'), cycles)
        self.assertIn('current', page.el('row-2').get_attribute('class'))
        # A breakpoint on ADD R3, R1 (row 7): the run stops there with one turn added.
        page.el('row-7').click()
        page.key(Keys.F9)
        self.assertIn('breakpoint', page.el('row-7').get_attribute('class'))
        page.key(Keys.F5)
        page.wait(lambda: page.status() == 'Punto de ruptura en $07')
        self.assertEqual(page.text('reg-R3'), '$00')
        page.key(Keys.F9)  # off again: on to STOP
        page.key(Keys.F5)
        page.wait(lambda: page.status() == 'Programa terminado (STOP)')
        self.assertEqual(page.text('reg-R3'), '$2A')
        self.assertEqual(page.text('reg-R2'), '$00')
        self.assertIn('Instrucciones: 44', page.text('counters'))
        leds = [page.el(f'led-{i}').get_attribute('class') for i in range(8)]
        self.assertEqual([('on' in c) for c in leds], [bool(0x2A >> i & 1) for i in range(8)])

    def free_clock(self, page):
        page.example('multiply.asm')
        page.click('start')
        page.click('clock')
        self.assertEqual(page.text('clock'), 'Deshabilitar Reloj')
        # The board's clock runs the program to STOP by itself; the display follows.
        page.wait(lambda: page.text('reg-R3') == '$2A')
        self.assertIn('on', page.el('led-1').get_attribute('class'))
        self.assertNotIn('Instrucciones: 0 ', page.text('counters'))
        page.click('clock')
        self.assertEqual(page.text('clock'), 'Habilitar Reloj')

    def syntax_error(self, page):
        source = page.el('source')
        source.clear()
        source.send_keys('LDI R1, 5\nFOO R1\nSTOP\n')
        page.click('assemble')
        self.assertIn('Line 2: syntax error.', page.text('diagnostics'))
        self.assertIn('fatal error: no binary code was generated', page.text('diagnostics'))
        gutter = page.d.find_element(By.CSS_SELECTOR, '#gutter span[data-line="2"]')
        self.assertEqual(gutter.get_attribute('class'), 'error')
        self.assertEqual(gutter.get_attribute('title'), 'Line 2: syntax error.')
        # The source survives a reload, its error with it.
        page.d.refresh()
        page.wait(lambda: page.d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(page.el('source').get_attribute('value'), 'LDI R1, 5\nFOO R1\nSTOP\n')
        self.assertIn('Line 2: syntax error.', page.text('diagnostics'))

    def datapath(self, page):
        # Made when first shown: the picture, sized, recoloured for the state.
        page.click('datapathToggle')
        size, drawn = page.d.execute_script('''
            const canvas = document.getElementById('datapathCanvas');
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            return [[canvas.width, canvas.height], pixels.some((v, i) => i % 4 === 3 && v === 255)];''')
        self.assertEqual(size, [1001, 474])
        self.assertTrue(drawn)
        page.click('datapathToggle')
        self.assertFalse(page.el('datapath').is_displayed())

    def timing(self, page):
        """The timing view ("Cronograma"): drawn from the session's cycles, it follows a step,
        and a click on a cycle goes back to it."""
        page.example('multiply.asm')
        page.click('start')
        page.key(Keys.F10)
        page.click('timingToggle')
        canvas = page.el('timingCanvas')
        shown = lambda: (canvas.get_attribute('data-cycles'), canvas.get_attribute('data-current'))
        # LDI R1, 6 took three cycles: the states before each, and the current one.
        self.assertEqual(shown(), ('4', '3'))
        lit = page.d.execute_script('''
            const c = arguments[0], p = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let lit = 0;
            for (let i = 0; i < p.length; i += 4) lit += p[i] === 0 && p[i + 1] === 255 && p[i + 2] === 0;
            return lit;''', canvas)
        self.assertGreater(lit, 0, 'active signals drawn green')
        page.key(Keys.F10)
        self.assertEqual(shown(), ('7', '6'))
        self.assertIn('Ciclos: 6', page.text('counters'))
        # A click in the middle of the column of cycle 1: back to it.
        width = canvas.size['width']
        ActionChains(page.d).move_to_element_with_offset(canvas, 64 + 16 + 8 - width // 2, 0).click().perform()
        page.wait(lambda: shown() == ('2', '1'))
        self.assertIn('Ciclos: 1', page.text('counters'))
        page.click('timingToggle')
        self.assertFalse(page.el('timing').is_displayed())

    def fits(self, page, width, height):
        inner = page.d.execute_script('return [innerWidth, innerHeight]')
        for id_ in ['assemble', 'connect', 'start', 'stepCycle', 'stepInstruction', 'continue',
                    'toCursor', 'stop', 'speed', 'source', 'listing', 'registers', 'memory',
                    'microOperation', 'display', 'status']:
            box = page.d.execute_script(
                'const r = arguments[0].getBoundingClientRect();'
                'return [r.left, r.top, r.right, r.bottom, r.width, r.height]', page.el(id_))
            self.assertGreater(box[4] * box[5], 0, id_)
            self.assertLessEqual(box[2], inner[0] + 1, f'{id_} at {width}x{height}')
            self.assertLessEqual(box[3], inner[1] + 1, f'{id_} at {width}x{height}')

    def run_everything(self, address, width, height, screenshot=None):
        driver = browser(width, height)
        try:
            page = Page(driver, address)
            driver.execute_script('localStorage.clear()')
            page.d.refresh()
            page = Page(driver, address)
            self.fits(page, width, height)
            self.journey(page)
            self.datapath(page)
            self.timing(page)
            if screenshot:
                page.click('datapathToggle')
                driver.save_screenshot(screenshot)
                page.click('datapathToggle')
            self.free_clock(page)
            self.syntax_error(page)
        finally:
            driver.quit()

    def test_served(self):
        with Server() as address:
            for width, height in SIZES:
                with self.subTest(size=(width, height)):
                    first = (width, height) == SIZES[0]
                    self.run_everything(address, width, height, SCREENSHOT if first else None)

    def test_real_board(self):
        """The same session and protocol code over Web Serial: the bytes go out in the board's
        order, and its states come back into the views."""
        driver = browser(*SIZES[0])
        try:
            with open(os.path.join(os.path.dirname(__file__), 'fake_serial.js')) as fake:
                driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': fake.read()})
            with Server() as address:
                page = Page(driver, address)
                self.assertTrue(page.el('serial').is_displayed())
                # The port answers with the states the built-in board went through.
                page.example('multiply.asm')
                driver.execute_script(CAPTURE_STATES)
                image = driver.execute_script('return Array.from(core.assemble(arguments[0]).image)',
                                              page.el('source').get_attribute('value'))
                page.click('serial')
                page.wait(lambda: page.status() == 'Conectado')
                fake = driver.execute_script('return fakeSerial')
                self.assertEqual(fake['options'],
                                 {'baudRate': 115200, 'dataBits': 8, 'parity': 'none', 'stopBits': 1})
                # Is it there, clock stopped, the program, reset, one cycle, the state (read
                # again as the connection ends, as the desktop does).
                self.assertEqual(fake['written'], [128, 32, 3] + image + [4, 16, 1, 1])
                page.click('start')
                page.key(Keys.F10)
                page.wait(lambda: page.text('reg-R1') == '$06')
                page.key(Keys.F10)
                page.wait(lambda: page.text('reg-R2') == '$07')
                self.assertIn('current', page.el('row-2').get_attribute('class'))
                self.assertEqual(driver.execute_script('return fakeSerial.written.slice(-6)'),
                                 [8, 1, 17, 1, 17, 1])
                # A run goes on request by request, and a stop reaches it while it waits. The
                # scripted port stays in its last state, as no processor does: the model the run
                # keeps in step beside a board parts from it at the first read, and says so.
                page.click('continue')
                page.wait(lambda: page.status().startswith('La placa y el modelo difieren en $')
                          and page.status().endswith(': se sigue paso a paso'))
                page.wait(lambda: driver.execute_script('return fakeSerial.written.length') > 600)
                page.click('stop')
                page.wait(lambda: 'Detenido' in page.status())
                self.assertTrue(page.el('stepInstruction').is_enabled())
        finally:
            driver.quit()

    def test_without_webassembly(self):
        """A browser that cannot run the core says so, instead of loading for ever."""
        driver = browser(*SIZES[0])
        try:
            driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                   {'source': 'delete window.WebAssembly;'})
            with Server() as address:
                driver.get(address)
                WebDriverWait(driver, 10, poll_frequency=0.05).until(
                    lambda d: d.find_element(By.ID, 'status').text.startswith('No se pudo cargar'))
        finally:
            driver.quit()

    def test_from_disk(self):
        for width, height in SIZES:
            with self.subTest(size=(width, height)):
                self.run_everything('file://' + SITE + '/index.html', width, height)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
