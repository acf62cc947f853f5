#!/usr/bin/python3
"""The page in headless Chromium, from a local server and from disk, at the sizes students'
screens have: assemble multiply.asm, step and step back, stop at a breakpoint, run to STOP, run
the free clock, see a syntax error at its line, keep the source over a reload; the editor (errors
marked as you type, breakpoints from its gutter, its keys, a store that fails, the views that
follow the program); and a real board through Web Serial, a scripted port standing in for it.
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


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def read_bytes(path):
    with open(path, 'rb') as f:
        return f.read()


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
    missing = []  # the paths asked for that the site has not

    def log_message(self, *args):
        pass

    def send_error(self, code, *args, **kwargs):
        QuietHandler.missing.append(self.path)
        super().send_error(code, *args, **kwargs)


class Server:
    def __enter__(self):
        handler = functools.partial(QuietHandler, directory=SITE)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        return f'http://127.0.0.1:{self.httpd.server_port}/index.html'

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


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

    def source(self):
        return self.d.execute_script('return editor.text()')

    def content(self):
        return self.d.find_element(By.CSS_SELECTOR, '#source .cm-content')

    def type_source(self, text):
        """Replaces the source as a student would: select all, then type."""
        self.content().click()
        self.content().send_keys(Keys.CONTROL + 'a')  # a modifier stays down to the end of a call
        self.content().send_keys(Keys.DELETE)
        self.content().send_keys(text)

    def source_marks(self, name):
        """{line: title} of the editor's lines that carry the mark."""
        return {int(k): v for k, v in self.d.execute_script('''
            const marks = {};
            const view = editor.view;
            document.querySelectorAll('#source .cm-line').forEach((line) => {
              const number = view.state.doc.lineAt(view.posAtDOM(line)).number;
              if (line.classList.contains(arguments[0])) marks[number] = line.title;
            });
            return marks;''', name).items()}

    def gutter_line(self, line):
        """The line-number element of a source line."""
        return self.d.execute_script('''
            return [...document.querySelectorAll('#source .cm-lineNumbers .cm-gutterElement')]
              .find((e) => e.textContent === String(arguments[0]));''', line)

    def visible_in(self, element, box_id):
        return self.d.execute_script('''
            const a = arguments[0].getBoundingClientRect(), b = arguments[1].getBoundingClientRect();
            return a.top >= b.top - 1 && a.bottom <= b.bottom + 1;''', element, self.el(box_id))


class PageTest(unittest.TestCase):
    def journey(self, page):
        page.example('multiply.asm')
        self.assertEqual(page.status(), 'Archivo binario GENERADO: 12 palabras.')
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
        page.type_source('LDI R1, 5\nFOO R1\nSTOP\n')
        page.click('assemble')
        self.assertIn('Line 2: syntax error.', page.text('diagnostics'))
        self.assertIn('fatal error: no binary code was generated', page.text('diagnostics'))
        self.assertEqual(page.source_marks('kyr-error'), {2: 'Line 2: syntax error.'})
        self.assertIn('kyr-error', page.gutter_line(2).get_attribute('class'))
        # The source survives a reload, its error with it.
        page.d.refresh()
        page.wait(lambda: page.d.execute_script('return document.body.dataset.ready') == '1')
        self.assertEqual(page.source(), 'LDI R1, 5\nFOO R1\nSTOP\n')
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

    def fits(self, page, width, height, more=()):
        inner = page.d.execute_script('return [innerWidth, innerHeight]')
        for id_ in ['assemble', 'connect', 'start', 'stepCycle', 'stepInstruction', 'continue',
                    'toCursor', 'stop', 'speed', 'source', 'listing', 'registers', 'memory',
                    'microOperation', 'display', 'status', *more]:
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
                image = driver.execute_script('return Array.from(core.assemble(editor.text()).image)')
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

    # Typed, not assembled: each error is marked on the line it is about, with the assembler's
    # words. A line cut short is named by the next line's number, yet marked on its own.
    ERRORS_AS_TYPED = [
        ('LDI R1, 5\nFOO R1\nSTOP\n', {2: 'Line 2: syntax error.'}),
        ('ADD R1\nRET\n', {1: 'Line 2: syntax error.'}),
        ('loop:\nSTOP\n', {1: 'Line 2: syntax error.'}),
        ('ADD R1\nRET 5\n', {1: 'Line 2: syntax error.', 2: 'Line 2: syntax error.'}),
        ('LDI R1, 300\nJMP nowhere\n', {1: 'Line 1 token "300": integer is out of range.',
                                         2: 'Line 2 token "NOWHERE": undefined label.'}),
        ('ADD R1', {1: 'Line 1: syntax error.'}),
        ('LDI R1, 5\nSTOP\n', {}),
    ]

    def test_editor(self):
        downloads = tempfile.mkdtemp(prefix='kyr-downloads-')
        driver = browser(*SIZES[0])
        try:
            driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                   {'behavior': 'allow', 'downloadPath': downloads})
            with Server() as address:
                page = Page(driver, address)
                for source, marks in self.ERRORS_AS_TYPED:
                    with self.subTest(source=source):
                        page.type_source(source)
                        page.wait(lambda: page.source_marks('kyr-error') == marks)
                # The program assembled stays as it was until it is assembled again.
                self.assertIn('LDI R1, $06', page.text('row-0'))

                # An example comes in as a new file, not over the one typed into; Ctrl+S
                # downloads the source as it stands, under its name.
                page.example('multiply.asm')
                self.assertEqual(driver.execute_script('return file.name'), 'multiply (2).asm')
                page.type_source('LDI R1, 5 ; cinco\nSTOP\n')
                page.content().send_keys(Keys.CONTROL + 's')
                saved = os.path.join(downloads, 'multiply (2).asm')
                page.wait(lambda: os.path.exists(saved) and read(saved) == page.source())

                # A breakpoint from the gutter, on the address of ADD R3, R1 (line 13, $07); F9
                # on the cursor's line takes it off again.
                page.example('multiply.asm')
                page.gutter_line(13).click()
                page.wait(lambda: 'breakpoint' in page.el('row-7').get_attribute('class'))
                self.assertIn('kyr-breakpoint', page.gutter_line(13).get_attribute('class'))
                page.d.find_elements(By.CSS_SELECTOR, '#source .cm-line')[12].click()
                page.content().send_keys(Keys.F9)
                page.wait(lambda: 'breakpoint' not in page.el('row-7').get_attribute('class'))
                # Esc reaches a run from the editor.
                page.click('start')
                Select(page.el('speed')).select_by_visible_text('1 instr/s')
                page.click('continue')
                page.content().click()
                page.content().send_keys(Keys.ESCAPE)
                page.wait(lambda: 'Detenido' in page.status())
                Select(page.el('speed')).select_by_visible_text('Máxima')
                self.store_fails(page)
                self.follows(page)
                self.latin1(page, downloads)
        finally:
            driver.quit()

    def latin1(self, page, downloads):
        """A file in Latin-1 opens with its accents and is saved back byte for byte, unless
        the student chooses UTF-8."""
        text = 'LDI R1, 5 ; año, pequeño\nSTOP ; ¡fin!\n'
        source = os.path.join(tempfile.mkdtemp(prefix='kyr-latin1-'), 'acentos.asm')
        with open(source, 'wb') as f:
            f.write(text.encode('cp1252'))
        page.d.execute_script('document.getElementById("openSource").hidden = false')
        page.el('openSource').send_keys(source)
        page.d.execute_script('document.getElementById("openSource").hidden = true')
        page.wait(lambda: page.source() == text)
        self.assertEqual(page.el('encoding').get_attribute('value'), 'windows-1252')
        page.content().send_keys(Keys.CONTROL + 's')
        saved = os.path.join(downloads, 'acentos.asm')
        page.wait(lambda: os.path.exists(saved) and read_bytes(saved) == text.encode('cp1252'))
        Select(page.el('encoding')).select_by_value('utf-8')
        page.content().send_keys(Keys.CONTROL + 's')
        # The test's browser writes a download over one of the same name.
        page.wait(lambda: read_bytes(saved) == text.encode('utf-8'))

    def test_two_tabs(self):
        """A second tab opens the file stored last: both say so, and neither writes over the
        other's text."""
        driver = browser(*SIZES[0])
        stored = lambda name: driver.execute_async_script(
            'files.get(arguments[0]).then((r) => arguments[1](r ? r.text : null))', name)
        try:
            with Server() as address:
                first = Page(driver, address)
                tabs = [driver.current_window_handle]
                driver.switch_to.new_window('tab')
                second = Page(driver, address)
                tabs.append(driver.current_window_handle)
                shared = '«multiply.asm» está abierto también en otra pestaña'
                for tab, page in zip(tabs, [first, second]):
                    driver.switch_to.window(tab)
                    page.wait(lambda: page.text('shareStatus') == shared)
                driver.switch_to.window(tabs[0])
                first.type_source('LDI R1, 1\nSTOP\n')
                first.wait(lambda: stored('multiply.asm') == 'LDI R1, 1\nSTOP\n')
                driver.switch_to.window(tabs[1])
                second.type_source('LDI R2, 2\nSTOP\n')
                second.wait(lambda: second.status() == '«multiply.asm» ha cambiado en otra pestaña: '
                                                       'este texto se guarda como «multiply (2).asm»')
                self.assertEqual(stored('multiply.asm'), 'LDI R1, 1\nSTOP\n')
                self.assertEqual(stored('multiply (2).asm'), 'LDI R2, 2\nSTOP\n')
                # Each has a file of its own now; the list opens either.
                for tab, page in zip(tabs, [first, second]):
                    driver.switch_to.window(tab)
                    page.wait(lambda: page.text('shareStatus') == '')
                Select(second.el('files')).select_by_visible_text('multiply.asm')
                second.wait(lambda: second.source() == 'LDI R1, 1\nSTOP\n')
                second.wait(lambda: second.text('shareStatus') == shared)
        finally:
            driver.quit()

    def store_fails(self, page):
        """The browser refuses to store: the page says so, keeps the text, and runs the new
        program all the same; a source over 4 MB is refused."""
        page.d.execute_script('''
            IDBObjectStore.prototype.realPut = IDBObjectStore.prototype.put;
            IDBObjectStore.prototype.put = () => { throw new DOMException('full', 'QuotaExceededError'); };''')
        page.type_source('LDI R1, 9\nSTOP\n')
        page.wait(lambda: page.text('storeStatus') == 'El código no se ha podido guardar en el navegador')
        page.content().send_keys(Keys.CONTROL + 'r')
        page.wait(lambda: 'LDI R1, $09' in page.text('row-0'))
        self.assertEqual(page.source(), 'LDI R1, 9\nSTOP\n')
        page.d.execute_script('IDBObjectStore.prototype.put = IDBObjectStore.prototype.realPut')
        page.content().send_keys(' ')
        page.wait(lambda: page.text('storeStatus') == '')
        kept = page.source()

        large = os.path.join(tempfile.mkdtemp(prefix='kyr-large-'), 'grande.asm')
        with open(large, 'w') as f:
            f.write(('; ' + 'x' * 98 + '\n') * (4 * 1024 * 1024 // 100) + 'STOP\n')
        page.d.execute_script('document.getElementById("openSource").hidden = false')
        page.el('openSource').send_keys(large)
        page.wait(lambda: page.status() == 'El código fuente ocupa más de 4 MB: no se abre.')
        page.d.execute_script('document.getElementById("openSource").hidden = true')
        self.assertEqual(page.source(), kept)

    def follows(self, page):
        """The listing and the source scroll to the current instruction after a step: the STOP
        after far, fetched as LDI R1, 1 ends."""
        page.type_source('JMP far\n' + 'STOP\n' * 120 + 'far: LDI R1, 1\nSTOP\n')
        page.click('assemble')
        page.click('start')
        page.key(Keys.F10)
        page.key(Keys.F10)
        page.wait(lambda: page.text('reg-R1') == '$01')
        current = page.d.find_element(By.CSS_SELECTOR, '#listing .current')
        self.assertEqual(current.get_attribute('id'), 'row-122')
        self.assertTrue(page.visible_in(current, 'listing'))
        self.assertEqual(page.source_marks('kyr-current'), {123: ''})
        line = page.d.find_element(By.CSS_SELECTOR, '#source .cm-line.kyr-current')
        self.assertTrue(page.visible_in(line, 'source'))

    def box(self, page, element):
        return page.d.execute_script('''
            const r = arguments[0].getBoundingClientRect();
            return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};''', element)

    def test_layout(self):
        """A phone's screen: one column of folding panes in the order of the work. A laptop at
        125 %: nothing hidden. The datapath never over the registers. The dark theme."""
        driver = browser(*SIZES[0])
        metrics = lambda w, h, scale, mobile: driver.execute_cdp_cmd(
            'Emulation.setDeviceMetricsOverride',
            {'width': w, 'height': h, 'deviceScaleFactor': scale, 'mobile': mobile})
        try:
            with Server() as address:
                metrics(412, 915, 2.625, True)
                page = Page(driver, address)
                page.click('start')
                order = ['sourcePane', 'controlPane', 'statePane', 'memoryPane', 'listingPane']
                boxes = [self.box(page, page.el(id_)) for id_ in order]
                for id_, box in zip(order, boxes):
                    self.assertLessEqual(box['left'], 1, id_)
                    self.assertGreaterEqual(box['right'], 411, id_)
                tops = [b['top'] for b in boxes]
                self.assertEqual(tops, sorted(tops))
                self.assertEqual(page.d.execute_script('return document.documentElement.scrollWidth'), 412)
                if SCREENSHOT:
                    driver.save_screenshot(os.path.join(os.path.dirname(SCREENSHOT), 'web-phone.png'))
                # The controls stay at hand while the student scrolls to the registers.
                page.d.execute_script('document.getElementById("statePane").scrollIntoView()')
                control = self.box(page, page.el('stepInstruction'))
                self.assertGreaterEqual(control['top'], 0)
                self.assertLessEqual(control['bottom'], 915)
                page.click('stepInstruction')
                heading = page.d.find_element(By.CSS_SELECTOR, '#statePane > h2')
                heading.click()
                self.assertFalse(page.el('registers').is_displayed())
                heading.click()
                self.assertTrue(page.el('registers').is_displayed())

                metrics(1093, 614, 1.25, False)
                page = Page(driver, address)
                self.fits(page, 1093, 614, ['signals', 'inputs', 'flags', 'reg-IR', 'reg-MDR'])
                # Active signals stand out; the datapath opens beside the registers, and
                # enlarged it is drawn at its own scale.
                page.click('start')
                signal = lambda name: page.d.find_element(
                    By.XPATH, f"//div[@id='signals']/span[text()='{name}']")
                on, off = signal('Ipc'), signal('Wreg')
                colour = lambda e: e.value_of_css_property('background-color')
                self.assertIn('on', on.get_attribute('class'))
                self.assertNotEqual(colour(on), colour(off))
                page.click('datapathToggle')
                picture, registers = self.box(page, page.el('datapath')), self.box(page, page.el('registers'))
                self.assertLessEqual(picture['right'], registers['left'])
                page.click('datapathScale')
                self.assertEqual(page.d.execute_script(
                    'return document.getElementById("datapathCanvas").getBoundingClientRect().width'), 1001)
                title = page.el('datapathTitle')
                webdriver.ActionChains(driver).drag_and_drop_by_offset(title, 40, 30).perform()
                moved = self.box(page, page.el('datapath'))
                self.assertEqual((moved['left'] - picture['left'], moved['top'] - picture['top']), (40, 30))
                page.click('datapathClose')

                metrics(*SIZES[0], 1, False)
                driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
                    'features': [{'name': 'prefers-color-scheme', 'value': 'dark'}]})
                page = Page(driver, address)
                page.click('start')
                page.key(Keys.F10)
                luminance = lambda css: sum(int(v) for v in css[css.index('(') + 1:].split(',')[:3]) / 765
                for selector in ['body', '#source .cm-editor', '#listing', '#memory td[contenteditable]']:
                    back = page.d.find_element(By.CSS_SELECTOR, selector).value_of_css_property(
                        'background-color')
                    self.assertLess(luminance(back), 0.25, selector)
                if SCREENSHOT:
                    driver.save_screenshot(os.path.join(os.path.dirname(SCREENSHOT), 'web-dark.png'))
        finally:
            driver.quit()

    # Typed into a data cell: (column, text, the cell's hex afterwards, the status line or None).
    CELL_EDITS = [
        (0, '7f', '7F', None),
        (1, '-1', 'FF', None),
        (1, '-128', '80', None),
        (1, '255', 'FF', None),
        (0, 'zz', 'FF', '«zz» no vale para $10: escriba dos cifras hexadecimales, de 00 a FF.'),
        (1, '300', 'FF', '«300» no vale para $10: escriba un número de -128 a 255.'),
        (1, '-129', 'FF', '«-129» no vale para $10: escriba un número de -128 a 255.'),
    ]
    # A data file of each size: what the status line says, and the cell $00 afterwards.
    DATA_FILES = [
        (256, 'Datos cargados: 256 bytes.', '01'),
        (10, 'Datos cargados: 10 bytes; el resto de la memoria, hasta 256, a cero.', '01'),
        (0, 'El tamaño del fichero no es correcto: 0 bytes; se esperaban como máximo 256.', '01'),
        (300, 'El tamaño del fichero no es correcto: 300 bytes; se esperaban como máximo 256.', '01'),
    ]

    def test_desktop_commands(self):
        """The desktop's keys and what its status line says; data cells and data files that are
        refused say why; an edit made during a run is written after it; no program, no run."""
        driver = browser(*SIZES[0])
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': '''
            window.logged = [];
            const log = console.log;
            console.log = (...args) => { window.logged.push(args.join(' ')); log(...args); };'''})
        try:
            with Server() as address:
                QuietHandler.missing.clear()
                page = Page(driver, address)
                self.assertEqual(page.status(), 'Archivo binario GENERADO: 12 palabras.')
                page.key(Keys.F6)
                page.wait(lambda: page.status() == 'Conectado')
                page.key(Keys.F8)
                page.wait(lambda: page.status() == 'Start activado: el programa empieza en $00')
                page.key(Keys.F10)
                page.key(Keys.F10)
                page.key(Keys.SHIFT + Keys.F10)
                self.assertEqual(page.status(), 'Retrocedido: instrucción 1, ciclo 3')
                # Ctrl+R with a source that fails keeps the program and the board; with one that
                # assembles, the program is started again.
                page.type_source('LDI R1, 5\nFOO\n')
                page.content().send_keys(Keys.CONTROL + 'r')
                page.wait(lambda: page.status() == 'Archivo binario NO generado.')
                self.assertIn('LDI R1, $06', page.text('row-0'))
                self.assertEqual(page.text('reg-R1'), '$06')
                page.type_source('LDI R1, 5\nSTOP\n')
                page.content().send_keys(Keys.CONTROL + 'r')
                page.wait(lambda: page.status() == 'Archivo binario GENERADO: 2 palabras.')
                self.assertEqual(driver.execute_script('return session.mode()'),
                                 driver.execute_script('return MODE.stepping'))
                page.key(Keys.F10)
                page.key(Keys.F10)
                page.wait(lambda: page.status() == 'Programa terminado (STOP)')
                self.assertEqual(page.text('reg-R1'), '$05')

                cell = lambda column: page.d.find_element(
                    By.CSS_SELECTOR, f'#mem-16 td[data-col="{column}"]')
                for column, typed, shown, status in self.CELL_EDITS:
                    with self.subTest(typed=typed):
                        cell(column).click()
                        cell(column).send_keys(Keys.CONTROL + 'a')
                        cell(column).send_keys(typed, Keys.ENTER)
                        page.wait(lambda: cell(0).text == shown)
                        if status:
                            self.assertEqual(page.status(), status)
                # During a run: written when it is over.
                page.example('multiply.asm')
                Select(page.el('speed')).select_by_visible_text('1 instr/s')
                page.click('start')
                page.click('continue')
                cell(0).click()
                cell(0).send_keys(Keys.CONTROL + 'a')
                cell(0).send_keys('AB', Keys.ENTER)
                page.wait(lambda: page.status() == '$10 se escribirá al acabar la ejecución.')
                page.click('stop')
                page.wait(lambda: cell(0).text == 'AB' and cell(1).text == '171')
                self.assertEqual(driver.execute_script('return session.data()[16]'), 0xAB)

                folder = tempfile.mkdtemp(prefix='kyr-data-')
                page.d.execute_script('document.getElementById("loadData").hidden = false')
                for size, status, first in self.DATA_FILES:
                    with self.subTest(size=size):
                        path = os.path.join(folder, f'datos{size}.bin')
                        with open(path, 'wb') as f:
                            f.write(bytes([1] * size))
                        page.el('loadData').send_keys(path)
                        page.wait(lambda: page.status() == status)
                        self.assertEqual(page.text('mem-0').split()[1], first)
                self.assertEqual(page.text('mem-10').split()[1], '00')  # padded

                # Quiet console, and every file the page asks for is there (its icon too).
                self.assertEqual([line for line in driver.execute_script('return logged')
                                  if 'open_port' in line], [])
                self.assertEqual(QuietHandler.missing, [])
                self.assertEqual(driver.execute_script(
                    'return document.querySelector("link[rel=icon]").href.split("/").pop()'), 'icon-32.png')

                # Esc stops the free clock too, from the editor as from anywhere.
                page.example('multiply.asm')
                page.click('start')
                page.click('clock')
                page.wait(lambda: page.status() == 'Reloj libre')
                page.content().click()
                page.content().send_keys(Keys.ESCAPE)
                page.wait(lambda: page.status() == 'Reloj detenido')
                self.assertEqual(page.text('clock'), 'Habilitar Reloj')

                # A source that fails on the first visit: nothing to connect, start or run.
                page.type_source('FOO\n')
                page = Page(driver, address)  # opened again
                for id_ in ['connect', 'start', 'continue', 'toCursor', 'stepInstruction']:
                    self.assertFalse(page.el(id_).is_enabled(), id_)
                page.key(Keys.F5)
                self.assertEqual(driver.execute_script('return session.mode()'), 0)
        finally:
            driver.quit()

    def test_history(self):
        """"Historial" lists the steps with their changes; a click on one goes back to before it."""
        driver = browser(*SIZES[0])
        try:
            with Server() as address:
                page = Page(driver, address)
                page.click('start')
                for _ in range(3):
                    page.key(Keys.F10)
                page.click('historyToggle')
                rows = lambda: [r.text for r in page.d.find_elements(By.CSS_SELECTOR, '#historyRows tr')]
                self.assertEqual(rows(), [
                    '1 $00 LDI R1, $06 R1 00→06, AC 00→06, PC 00→01, IR 0000→F906',
                    '2 $01 LDI R2, $07 R2 00→07, AC 06→07, PC 01→02, IR F906→FA07',
                    '3 $02 LDI R3, $00 AC 07→00, PC 02→03, IR FA07→FB00'])
                history, registers = self.box(page, page.el('history')), self.box(page, page.el('registers'))
                self.assertLessEqual(history['right'], registers['left'])
                page.key(Keys.F11)  # a cycle too
                page.wait(lambda: len(rows()) == 4 and '(ciclo)' in rows()[3])
                page.d.find_elements(By.CSS_SELECTOR, '#historyRows tr')[1].click()
                page.wait(lambda: page.status() == 'Retrocedido: instrucción 1, ciclo 3')
                self.assertEqual((page.text('reg-R1'), page.text('reg-R2')), ('$06', '$00'))
                self.assertEqual(len(rows()), 1)
        finally:
            driver.quit()

    def test_shared_link(self):
        """"Compartir" puts the program into the address and copies it; opening the address
        brings the program in as a new file, never over the student's own; from a server and
        from disk alike."""
        program = 'start: LDI R1, 7 ; ¡compartido!\n' + 'ADD R1, R1\n' * 40 + 'STOP\n'
        with Server() as served:
            for address in [served, 'file://' + SITE + '/index.html']:
                with self.subTest(address=address.split(':')[0]):
                    driver = browser(*SIZES[0])
                    try:
                        driver.execute_cdp_cmd('Browser.grantPermissions', {
                            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
                        page = Page(driver, address)
                        page.type_source(program)
                        page.click('share')
                        page.wait(lambda: page.status().startswith('Enlace copiado')
                                  or page.status().startswith('Copie el enlace'))
                        link = driver.current_url
                        self.assertRegex(link, r'#p=[A-Za-z0-9_-]+&n=multiply\.asm$')
                        self.assertLess(len(link), len(address) + 200)  # compressed
                        if page.status().startswith('Enlace copiado'):
                            self.assertEqual(driver.execute_async_script(
                                'navigator.clipboard.readText().then(arguments[0])'), link)
                        # The student's own file is changed meanwhile; the link does not touch it.
                        page.type_source('LDI R2, 2\nSTOP\n')
                        own = lambda: driver.execute_async_script(
                            'files.get("multiply.asm").then((r) => arguments[0](r.text))')
                        page.wait(lambda: own() == 'LDI R2, 2\nSTOP\n')
                        driver.switch_to.new_window('tab')
                        page = Page(driver, link)
                        page.wait(lambda: page.source() == program)
                        self.assertEqual(page.status(),
                                         'Programa compartido abierto como «multiply (2).asm».')
                        self.assertNotIn('#', driver.current_url)
                        page.wait(lambda: 'LDI R1, $07' in page.text('row-0'))
                        self.assertEqual(own(), 'LDI R2, 2\nSTOP\n')
                    finally:
                        driver.quit()

    def test_installable_offline(self):
        """From a server: a manifest with the icons an installed app needs, and a service worker
        that keeps the site, so that the page starts with no network. From disk: neither."""
        driver = browser(*SIZES[0])
        try:
            with Server() as address:
                page = Page(driver, address)
                manifest = driver.execute_async_script(
                    'fetch(document.querySelector("link[rel=manifest]").href)'
                    '.then((r) => r.json()).then(arguments[0])')
                self.assertEqual(manifest['display'], 'standalone')
                self.assertEqual(sorted(i['sizes'] for i in manifest['icons']), ['192x192', '512x512'])
                for icon in manifest['icons']:
                    self.assertTrue(os.path.exists(os.path.join(SITE, icon['src'])), icon['src'])
                self.assertTrue(driver.execute_async_script(
                    'navigator.serviceWorker.ready.then(() => arguments[0](true))'))
                page.wait(lambda: driver.execute_script('return !!navigator.serviceWorker.controller'))
                driver.execute_cdp_cmd('Network.enable', {})
                driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                    'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
                page = Page(driver, address)
                page.click('start')
                page.key(Keys.F10)
                self.assertEqual(page.text('reg-R1'), '$06')
                driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                    'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
            page = Page(driver, 'file://' + SITE + '/index.html')
            self.assertEqual(driver.execute_script(
                'return [!!document.querySelector("link[rel=manifest]"), '
                '!!(navigator.serviceWorker && navigator.serviceWorker.controller)]'), [False, False])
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
